#include "engine/render/gl/gl_sky_pass.h"

#include "engine/render/gl/gl_frame_block.h"
#include "engine/render/gl/gl_shader_sources.h"

namespace engine {

GlSkyPass::GlSkyPass() {
    program_.Build("sky", {gl_shaders::kFrameBlock, gl_shaders::kSkyVertex}, {gl_shaders::kFrameBlock, gl_shaders::kSkyFragment});
    program_.BindBlock(kFrameBlockName, kFrameBlockBinding);
    program_.SetSampler("uSkyTex", 0);
    glGenVertexArrays(1, &emptyVao_);
}

GlSkyPass::~GlSkyPass() { glDeleteVertexArrays(1, &emptyVao_); }

void GlSkyPass::Draw(const SkyMaterial* sky, GlTextureCache& textures) {
    static const SkyMaterial kDefault;
    const SkyMaterial& s = sky ? *sky : kDefault;
    program_.Use();
    glUniform4f(program_.Uniform("uTop"), s.topColor.r, s.topColor.g, s.topColor.b, 1);
    glUniform4f(program_.Uniform("uHorizon"), s.horizonColor.r, s.horizonColor.g, s.horizonColor.b, 1);
    glUniform4f(program_.Uniform("uBottom"), s.bottomColor.r, s.bottomColor.g, s.bottomColor.b, 1);
    glUniform1f(program_.Uniform("uUseTexture"), s.texture ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(s.texture));
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace engine
