#include "engine/render/gl/gl_anti_alias_pass.h"

#include "engine/render/gl/gl_shader_sources.h"

namespace engine {

GlAntiAliasPass::GlAntiAliasPass() { glGenVertexArrays(1, &emptyVao_); }

GlAntiAliasPass::~GlAntiAliasPass() { glDeleteVertexArrays(1, &emptyVao_); }

void GlAntiAliasPass::Draw(GLuint colour, int sourceW, int sourceH, int targetW, int targetH) {
    if (!program_.Valid()) {
        program_.Build("anti-alias", {gl_shaders::kFullScreenVertex}, {gl_shaders::kAntiAliasFragment});
        program_.SetSampler("uScene", 0);
    }
    program_.Use();
    glUniform2f(program_.Uniform("uSourceTexel"), 1.0f / static_cast<float>(sourceW), 1.0f / static_cast<float>(sourceH));
    glUniform2f(program_.Uniform("uTargetSize"), static_cast<float>(targetW), static_cast<float>(targetH));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour);
    glViewport(0, 0, targetW, targetH);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
