#pragma once
// The sky: one full-screen triangle at the far plane, drawn after the opaque geometry so only
// the uncovered pixels pay for it.
#include <epoxy/gl.h>

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/render_settings.h"

namespace engine {

class GlSkyPass {
public:
    GlSkyPass();
    ~GlSkyPass();
    GlSkyPass(const GlSkyPass&) = delete;
    GlSkyPass& operator=(const GlSkyPass&) = delete;

    // Draws `sky` (the default gradient for nullptr) behind what is in the depth buffer;
    // `horizonFog` (0..1) is how much of the fog's colour the horizon takes.
    void Draw(const SkyMaterial* sky, GlTextureCache& textures, float horizonFog);

private:
    // The gradient's program or the picture's, built on first use.
    GlProgram& Program(bool textured);

    GlProgram gradient_, textured_;
    GLuint emptyVao_ = 0;
};

}  // namespace engine
