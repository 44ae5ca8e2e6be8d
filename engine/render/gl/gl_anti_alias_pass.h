#pragma once
// Smooths the 3D pass's stair-stepped edges after it is drawn: a full-screen triangle reads the
// scene target's colour and writes into the bound framebuffer, blending each pixel on a
// contrasting edge with its neighbours along that edge (the FXAA approach: luma from a cross of
// neighbours, a step along the edge's direction, two taps along it). Pixels in flat areas are
// copied unchanged. Seven texture reads a pixel; no depth, no blending.
#include <epoxy/gl.h>

#include "engine/render/gl/gl_program.h"

namespace engine {

class GlAntiAliasPass {
public:
    GlAntiAliasPass();
    ~GlAntiAliasPass();
    GlAntiAliasPass(const GlAntiAliasPass&) = delete;
    GlAntiAliasPass& operator=(const GlAntiAliasPass&) = delete;

    // Draws `colour` (a `sourceW`×`sourceH` texture with linear filtering) over the whole
    // `targetW`×`targetH` viewport of the bound framebuffer.
    void Draw(GLuint colour, int sourceW, int sourceH, int targetW, int targetH);

private:
    GlProgram same_;    // the scene target as big as the viewport: unfiltered reads
    GlProgram scaled_;  // a smaller scene target, stretched
    GLuint emptyVao_ = 0;
};

}  // namespace engine
