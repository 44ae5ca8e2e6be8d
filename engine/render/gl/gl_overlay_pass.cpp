/*
 * Draws a 2D command list with few draw calls while keeping its order. Draw first works on the
 * CPU: it checks each command, gives its picture a slot in the current batch and copies the
 * vertices with that slot, opening a new batch when no slot is free. It then uploads all vertices
 * and indices at once and issues a call per batch, using the program built for that batch's number
 * of pictures. The scratch vectors are members so that their memory is reused from one call to the
 * next.
 */
#include "engine/render/gl/gl_overlay_pass.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/gl_shader_sources.h"

namespace engine {
namespace {

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

constexpr int kPlainSlot = -1;  // plain colour: no picture read

}  // namespace

GlOverlayPass::GlOverlayPass() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    // The vertex array records these buffer names and the layout, so Draw only has to replace the
    // buffers' contents.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: the bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, slot)));
    glBindVertexArray(0);
}

GlOverlayPass::~GlOverlayPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

GlProgram& GlOverlayPass::Program(int pictures) {
    GlProgram& program = programs_[static_cast<size_t>(pictures)];
    // Programs are indexed by picture count, and 0 is the variant for batches of plain colour
    // only.
    if (!program.Valid()) {
        program.Build("overlay", {gl_shaders::kOverlayVertex}, {gl_shaders::kOverlayFragment},
                      "#define PICTURES " + std::to_string(pictures) + "\n");
        for (int i = 0; i < kTexturesPerDraw; ++i) program.SetSampler(("uTex" + std::to_string(i)).c_str(), i);
    }
    return program;
}

// Checks the range first, so that the iterators are formed only inside the list, then each index
// against the vertex count. A bad command is refused whole, and only the first one is logged, to
// keep a repeated fault from filling the log.
bool GlOverlayPass::Valid(const DrawList2D& list, const DrawCommand2D& c) {
    const size_t end = static_cast<size_t>(c.firstIndex) + c.indexCount;
    const auto vertexCount = static_cast<uint32_t>(list.vertices.size());
    const bool ok = end <= list.indices.size() &&
                    std::none_of(list.indices.begin() + c.firstIndex, list.indices.begin() + static_cast<std::ptrdiff_t>(end),
                                 [&](uint32_t i) { return i >= vertexCount; });
    if (!ok && !reportedBadIndex_) {
        reportedBadIndex_ = true;
        Log("overlay: a 2D command reaches past its " + std::to_string(list.indices.size()) + " indices or " +
            std::to_string(vertexCount) + " vertices; skipped");
    }
    return ok;
}

void GlOverlayPass::Draw(const DrawList2D& list, int widthPx, int heightPx, GlTextureCache& textures, FrameDrawStats& stats) {
    if (list.commands.empty() || list.vertices.empty()) return;
    // Regroup the commands into batches of up to kTexturesPerDraw pictures, copying each vertex with the
    // slot of its command's picture (a vertex used with two pictures is copied twice). Plain
    // colour takes no slot.
    gpuVertices_.clear();
    gpuIndices_.clear();
    batches_.clear();
    vertexCopy_.assign(list.vertices.size(), -1);
    // There is always a batch to append to, so back() below is valid from the first command on.
    batches_.emplace_back();
    for (const DrawCommand2D& c : list.commands) {
        if (!Valid(list, c)) continue;
        const GLuint id = textures.Get(c.texture);
        Batch* batch = &batches_.back();
        int slot = kPlainSlot;
        // A command whose texture resolves to the white one needs no picture, so it joins the
        // current batch whatever that batch holds.
        if (id != textures.White()) {
            // find gives textureCount when the picture is not in the batch yet, which is also the
            // next free slot.
            slot = static_cast<int>(std::find(batch->textures, batch->textures + batch->textureCount, id) - batch->textures);
            // With one slot per draw, pictures A, A, B make two batches: the second A finds slot
            // 0, while B finds the batch full and starts the next one at the current end of the
            // indices.
            if (slot == batch->textureCount && slot == kTexturesPerDraw) {
                batches_.emplace_back();
                batch = &batches_.back();
                batch->firstIndex = static_cast<uint32_t>(gpuIndices_.size());
                vertexCopy_.assign(list.vertices.size(), -1);
                slot = 0;
            }
            if (slot == batch->textureCount) batch->textures[batch->textureCount++] = id;
        }
        for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
            const uint32_t i = list.indices[k];
            int32_t& copy = vertexCopy_[i];
            // Only the latest copy of a vertex is remembered. If vertex 7 is used at slot 0 and
            // then for plain colour, it gets a second copy with slot -1, and its entry moves to
            // that one.
            if (copy < 0 || gpuVertices_[static_cast<size_t>(copy)].slot != static_cast<float>(slot)) {
                const Vertex2D& v = list.vertices[i];
                copy = static_cast<int32_t>(gpuVertices_.size());
                gpuVertices_.push_back({v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a, static_cast<float>(slot)});
            }
            gpuIndices_.push_back(static_cast<uint32_t>(copy));
        }
        batch->indexCount = static_cast<uint32_t>(gpuIndices_.size()) - batch->firstIndex;
    }
    // Nothing is left when each command was refused or empty, and GL state is then untouched.
    if (gpuIndices_.empty()) return;

    // The list's order alone decides what lies on top, and triangles of either winding must show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // With these alpha factors an opaque target stays opaque: 0.5 over 1 gives 1, not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // Respecifying the whole store lets GL keep the old one for draws that have not finished.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpuVertices_.size() * sizeof(GpuVertex)), gpuVertices_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpuIndices_.size() * sizeof(uint32_t)), gpuIndices_.data(),
                 GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        // A command without indices can open a batch and leave it empty.
        if (b.indexCount == 0) continue;
        GlProgram& program = Program(b.textureCount);
        program.Use();
        glUniform2f(program.Uniform("uScreen"), static_cast<float>(widthPx), static_cast<float>(heightPx));
        for (int t = 0; t < kTexturesPerDraw; ++t) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(t));
            // Units the batch does not use get the white texture, so none keeps a picture from an
            // earlier draw.
            glBindTexture(GL_TEXTURE_2D, t < b.textureCount ? b.textures[t] : textures.White());
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    // Blending and depth testing are put back for the 3D passes; culling stays off, and DrawOpaque
    // and DrawTerrains turn it on themselves.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
