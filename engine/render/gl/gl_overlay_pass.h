#pragma once
// The 2D pass: the frame's DrawList2D over the whole window, window pixels with the origin at
// the top-left, alpha blended, in the list's order. Consecutive commands share one draw call
// while they use at most eight distinct pictures (each vertex carries its picture's slot, or
// none for plain colour); each draw reads only the pictures it uses.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/draw_list_2d.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/renderer.h"

namespace engine {

class GlOverlayPass {
public:
    // Pictures a draw call may pick from per vertex. One: a software rasteriser reads every
    // picture a draw could pick for every pixel it covers, which costs far more than the calls
    // saved (the 2D pass covers about half the window).
    static constexpr int kTexturesPerDraw = 1;

    GlOverlayPass();
    ~GlOverlayPass();
    GlOverlayPass(const GlOverlayPass&) = delete;
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;

    // Draws `list` into the bound framebuffer of `widthPx`×`heightPx`. A command whose indices
    // reach past the list is skipped (logged once). Cost O(vertices) plus one call per batch.
    void Draw(const DrawList2D& list, int widthPx, int heightPx, GlTextureCache& textures, FrameDrawStats& stats);

private:
    struct GpuVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        float slot;
    };
    struct Batch {
        GLuint textures[kTexturesPerDraw] = {};
        int textureCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };
    bool Valid(const DrawList2D& list, const DrawCommand2D& c);
    // The program reading `pictures` pictures (0..kTexturesPerDraw), built on first use.
    GlProgram& Program(int pictures);

    std::array<GlProgram, kTexturesPerDraw + 1> programs_;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
    bool reportedBadIndex_ = false;
    std::vector<GpuVertex> gpuVertices_;
    std::vector<uint32_t> gpuIndices_;
    std::vector<int32_t> vertexCopy_;  // per list vertex: its copy in gpuVertices_ (−1: none yet)
    std::vector<Batch> batches_;
};

}  // namespace engine
