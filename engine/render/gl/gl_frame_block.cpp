#include "engine/render/gl/gl_frame_block.h"

namespace engine {

GlFrameBuffer::GlFrameBuffer() {
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, buffer_);
}

GlFrameBuffer::~GlFrameBuffer() { glDeleteBuffers(1, &buffer_); }

void GlFrameBuffer::Upload(const FrameBlock& block) {
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), &block, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, buffer_);
}

}  // namespace engine
