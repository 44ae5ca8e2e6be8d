/*
 * Draws one triangle over the viewport with the anti-alias shader, in one of two variants chosen
 * by whether source and target sizes match. Each variant is built when first needed and then kept,
 * and a current OpenGL context is required throughout. Draw turns depth writes and the depth test
 * back on at the end, but leaves blending, culling and scissoring off and the viewport changed.
 */
#include "engine/render/gl/gl_anti_alias_pass.h"

#include "engine/render/gl/gl_shader_sources.h"

namespace engine {

GlAntiAliasPass::GlAntiAliasPass() { glGenVertexArrays(1, &emptyVao_); }

GlAntiAliasPass::~GlAntiAliasPass() { glDeleteVertexArrays(1, &emptyVao_); }

void GlAntiAliasPass::Draw(GLuint colour, int sourceW, int sourceH, int targetW, int targetH) {
    const bool scaled = sourceW != targetW || sourceH != targetH;
    GlProgram& program = scaled ? scaled_ : same_;
    if (!program.Valid()) {
        program.Build("anti-alias", {gl_shaders::kFullScreenVertex}, {gl_shaders::kAntiAliasFragment},
                      scaled ? "#define SCALED 1\n" : "#define SCALED 0\n");
        program.SetSampler("uScene", 0);
    }
    program.Use();
    glUniform2f(program.Uniform("uSourceTexel"), 1.0f / static_cast<float>(sourceW), 1.0f / static_cast<float>(sourceH));
    glUniform2f(program.Uniform("uTargetSize"), static_cast<float>(targetW), static_cast<float>(targetH));
    glUniform2i(program.Uniform("uLastTexel"), sourceW - 1, sourceH - 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour);
    glViewport(0, 0, targetW, targetH);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The core profile refuses to draw without a bound vertex array, even though this draw has no
    // vertex attributes.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
