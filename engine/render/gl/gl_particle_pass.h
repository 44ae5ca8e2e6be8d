#pragma once
// Particles as camera-facing squares: one instanced draw per emitter, emitters far to near and
// particles far to near within each, blended over the scene without writing depth.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/gl_buffer_ring.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem;

class GlParticlePass {
public:
    GlParticlePass();
    ~GlParticlePass();
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;

    // The frame block must hold this camera's right and up vectors. Cost O(p log p) per emitter.
    void Draw(const std::vector<ParticleSystem*>& systems, Vec3 eye, GlTextureCache& textures, FrameDrawStats& stats);

private:
    struct Instance {
        float centreSize[4];
        uint8_t color[4];
    };
    // Points the instance attributes at `buffer` from record `first` on.
    static void PointAt(GLuint buffer, size_t first);

    GlProgram program_;
    GLuint vao_ = 0;
    GlBufferRing buffers_{4};  // one per camera
    std::shared_ptr<Texture> dot_;
    std::vector<Instance> scratch_;
    std::vector<std::pair<float, uint32_t>> order_;
    std::vector<size_t> firsts_;  // per emitter: its first record in scratch_, then the end
};

}  // namespace engine
