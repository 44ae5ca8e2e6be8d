/*
 * Paints the sky from a material's colours, picture and clouds. Draw picks one of two lazily built
 * shader variants by whether the material has a picture, fills its uniforms and binds both
 * textures. It then draws without vertex buffers and puts depth writes and the GL_LESS test back,
 * but leaves culling and blending off.
 */
#include "engine/render/gl/gl_sky_pass.h"

#include <algorithm>
#include <string>

#include "engine/render/gl/gl_frame_block.h"
#include "engine/render/gl/gl_shader_sources.h"

namespace engine {

// Core profile GL refuses draws without a bound vertex array, even when the shader reads no
// attributes.
GlSkyPass::GlSkyPass() { glGenVertexArrays(1, &emptyVao_); }

GlProgram& GlSkyPass::Program(bool textured) {
    GlProgram& program = textured ? textured_ : gradient_;
    if (!program.Valid()) {
        const std::string define = std::string("#define SKY_TEXTURE ") + (textured ? "1" : "0") + "\n";
        program.Build("sky", {gl_shaders::kFrameBlock, gl_shaders::kSkyVertex}, {gl_shaders::kFrameBlock, gl_shaders::kSkyFragment},
                      define);
        program.BindBlock(kFrameBlockName, kFrameBlockBinding);
        // These units must match the ones Draw binds.
        program.SetSampler("uSkyTex", 0);
        program.SetSampler("uClouds", 1);
    }
    return program;
}

GlSkyPass::~GlSkyPass() { glDeleteVertexArrays(1, &emptyVao_); }

void GlSkyPass::Draw(const SkyMaterial* sky, GlTextureCache& textures, float horizonFog) {
    static const SkyMaterial kDefault;
    const SkyMaterial& s = sky ? *sky : kDefault;
    GlProgram& program = Program(s.texture != nullptr);
    program.Use();
    glUniform4f(program.Uniform("uTop"), s.topColor.r, s.topColor.g, s.topColor.b, 1);
    glUniform4f(program.Uniform("uHorizon"), s.horizonColor.r, s.horizonColor.g, s.horizonColor.b, 1);
    glUniform4f(program.Uniform("uBottom"), s.bottomColor.r, s.bottomColor.g, s.bottomColor.b, 1);
    // Travels in uCloudColor's alpha; without a cloud texture it is 0, whatever cloudCover says.
    const float cover = s.clouds ? std::clamp(s.cloudCover, 0.0f, 1.0f) : 0.0f;
    glUniform4f(program.Uniform("uCloudColor"), s.cloudColor.r, s.cloudColor.g, s.cloudColor.b, cover);
    // A repeat of 4 gives 0.25; the floor prevents division by zero and caps the scale at 100.
    glUniform1f(program.Uniform("uCloudScale"), 1.0f / std::max(s.cloudRepeat, 0.01f));
    glUniform1f(program.Uniform("uHorizonFog"), std::clamp(horizonFog, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.Get(s.clouds));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(s.texture));
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Depth cleared to 1 equals the far plane's, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // While the mask is off, glClear leaves depth untouched too.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace engine
