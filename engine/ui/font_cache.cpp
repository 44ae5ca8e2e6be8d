/*
 * Loads each font once per path and builds atlases on demand per face and clamped size. Both maps
 * own what they hold, so returned faces and atlases last until Clear.
 */
#include "engine/ui/font_cache.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

FontCache& FontCache::Shared() {
    static FontCache cache;
    return cache;
}

FontCache& FontCache::For(const World& world) {
    if (FontCache* own = world.Service<FontCache>()) return *own;
    return Shared();
}

const FontFace* FontCache::Face(const std::string& path) {
    // A stored null counts as a hit, so a failed file is not retried until Clear.
    if (auto it = faces_.find(path); it != faces_.end()) return it->second.get();
    std::string error;
    std::unique_ptr<FontFace> face = FontFace::Load(path, error);
    if (!face) Log("ui: font '" + path + "': " + error + "; text in this font draws nothing");
    return faces_.emplace(path, std::move(face)).first->second.get();
}

GlyphAtlas& FontCache::Atlas(const FontFace& face, int pixelSize) {
    // Clamping before the lookup lets sizes 128 and 200 share one atlas.
    const int size = std::clamp(pixelSize, 1, kMaxAtlasPixelSize);
    auto& atlas = atlases_[{&face, size}];
    if (!atlas) atlas = std::make_unique<GlyphAtlas>(face, size);
    return *atlas;
}

void FontCache::Clear() {
    // Atlases go first, since they are built from the faces and keyed by their addresses.
    atlases_.clear();
    faces_.clear();
}

}  // namespace engine
