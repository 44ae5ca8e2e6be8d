#include "engine/render/gl/gl_overlay_pass.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/gl_shader_sources.h"

namespace engine {

GlOverlayPass::GlOverlayPass() {
    program_.Build("overlay", {gl_shaders::kOverlayVertex}, {gl_shaders::kOverlayFragment});
    program_.SetSampler("uTex", 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, r)));
    glBindVertexArray(0);
}

GlOverlayPass::~GlOverlayPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

void GlOverlayPass::Draw(const DrawList2D& list, int widthPx, int heightPx, GlTextureCache& textures, FrameDrawStats& stats) {
    if (list.commands.empty() || list.vertices.empty()) return;
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(widthPx), static_cast<float>(heightPx));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const auto vertexCount = static_cast<uint32_t>(list.vertices.size());
    for (const DrawCommand2D& c : list.commands) {
        const size_t end = static_cast<size_t>(c.firstIndex) + c.indexCount;
        if (end > list.indices.size() ||
            std::any_of(list.indices.begin() + c.firstIndex, list.indices.begin() + static_cast<std::ptrdiff_t>(end),
                        [&](uint32_t i) { return i >= vertexCount; })) {
            if (!reportedBadIndex_) {
                reportedBadIndex_ = true;
                Log("overlay: a 2D command reaches past its " + std::to_string(list.indices.size()) + " indices or " +
                    std::to_string(vertexCount) + " vertices; skipped");
            }
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, textures.Get(c.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
