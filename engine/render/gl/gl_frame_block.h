#pragma once
// The per-camera uniform block every 3D program reads (std140 layout, binding point 0).
#include <epoxy/gl.h>

#include "engine/render/gl/gl_buffer_ring.h"

namespace engine {

struct FrameBlock {
    float viewProj[16];
    float shadowViewProj[16];
    float invViewProj[16];
    float eye[4];           // xyz, w: 1 / shadow map size
    float sunDir[4];        // xyz, w: shadow strength
    float sunColor[4];      // rgb linear × intensity, w: sun disc size
    float ambient[4];       // rgb linear
    float fogColor[4];      // rgb linear, w: mode
    float fogParams[4];     // density, start, end
    float cameraRight[4];
    float cameraUp[4];
    float shadowParams[4];  // on, normal offset, depth bias, distance
    float viewport[4];      // x, y, w, h pixels
};

inline constexpr GLuint kFrameBlockBinding = 0;
inline constexpr const char* kFrameBlockName = "Frame";

// The uniform buffers holding FrameBlock: a fresh one for each pass (the sun's, each camera's).
class GlFrameBuffer {
public:
    GlFrameBuffer() = default;
    // Uploads `block` and binds it to kFrameBlockBinding. Cost: ~400 bytes to the GPU.
    void Upload(const FrameBlock& block);

private:
    GlBufferRing buffers_{8};
};

}  // namespace engine
