#pragma once
// The 2D pass: the frame's DrawList2D over the whole window, window pixels with the origin at
// the top-left, alpha blended, one draw call per command.
#include <epoxy/gl.h>

#include "engine/render/draw_list_2d.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/renderer.h"

namespace engine {

class GlOverlayPass {
public:
    GlOverlayPass();
    ~GlOverlayPass();
    GlOverlayPass(const GlOverlayPass&) = delete;
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;

    // Draws `list` into the bound framebuffer of `widthPx`×`heightPx`. Indices past the
    // vertices make the command be skipped with one log line. Cost O(vertices).
    void Draw(const DrawList2D& list, int widthPx, int heightPx, GlTextureCache& textures, FrameDrawStats& stats);

private:
    GlProgram program_;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
    bool reportedBadIndex_ = false;
};

}  // namespace engine
