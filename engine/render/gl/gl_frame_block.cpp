/*
 * Writes a pass's uniforms into the next ring buffer, then binds that buffer.
 */
#include "engine/render/gl/gl_frame_block.h"

namespace engine {

void GlFrameBuffer::Upload(const FrameBlock& block) {
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, buffers_.Write(GL_UNIFORM_BUFFER, &block, sizeof block));
}

}  // namespace engine
