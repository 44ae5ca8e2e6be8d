/*
 * Cycles through a fixed set of OpenGL buffers: each Write refills the one written longest ago and
 * moves next_ on, wrapping at the end.
 */
#include "engine/render/gl/gl_buffer_ring.h"

#include <algorithm>

namespace engine {

// At least one buffer, or the modulo in Write would divide by zero.
GlBufferRing::GlBufferRing(int count) : buffers_(static_cast<size_t>(std::max(count, 1))) {
    glGenBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
}

GlBufferRing::~GlBufferRing() { glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data()); }

GLuint GlBufferRing::Write(GLenum target, const void* data, size_t bytes) {
    const GLuint buffer = buffers_[next_];
    next_ = (next_ + 1) % buffers_.size();
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, GL_STREAM_DRAW);
    return buffer;
}

}  // namespace engine
