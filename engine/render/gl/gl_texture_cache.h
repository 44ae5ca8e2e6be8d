#pragma once
// GPU copies of Textures, uploaded on first use and again when a texture's pixels or sampling
// flags change; copies of textures nobody holds any more are freed by Sweep.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/texture.h"

namespace engine {

class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL texture of `texture`, or a 1×1 white one for nullptr or an invalid image.
    // Cost: a hash look-up; an upload (O(pixels)) when new or changed.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    GLuint White() const { return white_; }
    // Frees the copies of textures that no longer exist. O(cached textures).
    void Sweep();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        uint64_t revision = 0;
        bool linear = true, repeat = false, mipmaps = false;
    };
    static void Upload(const Texture& texture, Entry& entry);

    std::unordered_map<uint64_t, Entry> entries_;
    GLuint white_ = 0;
};

}  // namespace engine
