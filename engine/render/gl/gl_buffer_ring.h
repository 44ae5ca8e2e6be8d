#pragma once
// Buffers for data written anew every pass (per-camera uniforms, instance records). Each write
// goes to the next buffer of a ring, never to one that draws still waiting to be rasterised
// read: a software rasteriser (llvmpipe) would otherwise stop and finish those draws first,
// so the CPU could not prepare the next pass while the previous one is still being drawn.
#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

namespace engine {

class GlBufferRing {
public:
    // `count` buffers: more than the writes of a frame that may be in flight at once.
    explicit GlBufferRing(int count);
    ~GlBufferRing();
    GlBufferRing(const GlBufferRing&) = delete;
    GlBufferRing& operator=(const GlBufferRing&) = delete;

    // Copies `bytes` of `data` into the next buffer, leaves it bound to `target` and returns it.
    GLuint Write(GLenum target, const void* data, size_t bytes);

private:
    std::vector<GLuint> buffers_;
    size_t next_ = 0;
};

}  // namespace engine
