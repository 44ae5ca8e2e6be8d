/*
 * Keeps one GL texture per Texture id and hands out its name. Get compares the stored revision and
 * sampling flags with the texture's current ones and calls Upload when they differ. Entries hold
 * weak pointers, so the cache keeps no texture alive, and Sweep deletes the copies whose source
 * has expired.
 */
#include "engine/render/gl/gl_texture_cache.h"

namespace engine {

GlTextureCache::GlTextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter needs mipmaps, and this texture has a single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [id, entry] : entries_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
}

void GlTextureCache::Upload(const Texture& texture, Entry& entry) {
    const ImageData& image = texture.Image();
    // A changed texture reuses its GL name, so the id stays the same across uploads.
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    // Rows are tightly packed; with an alignment of 8, a 3-pixel row of 12 bytes would be read as
    // 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint mag = texture.linearFilter ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (texture.mipmaps) {
        // Must follow glTexImage2D, since the smaller levels are computed from level 0.
        glGenerateMipmap(GL_TEXTURE_2D);
        min = texture.linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    entry.revision = texture.Revision();
    entry.linear = texture.linearFilter;
    entry.repeat = texture.repeat;
    entry.mipmaps = texture.mipmaps;
}

GLuint GlTextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture || !texture->Image().Valid()) return white_;
    Entry& entry = entries_[texture->Id()];
    if (!entry.id || entry.revision != texture->Revision() || entry.linear != texture->linearFilter ||
        entry.repeat != texture->repeat || entry.mipmaps != texture->mipmaps) {
        entry.source = texture;
        Upload(*texture, entry);
    }
    return entry.id;
}

void GlTextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, so the loop advances only in the other branch.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
