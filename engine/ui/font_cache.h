#pragma once
// Loaded fonts and their glyph atlases, one per font file and pixel size. Texts use the world's
// FontCache service when there is one (tests give each world its own), else a shared one.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/font_face.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

class World;

// The game's fonts: DejaVu Sans from the system's font folder.
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontCache {
public:
    // Larger text scales this size's glyphs up (keeps each atlas within a few megabytes), pixels.
    static constexpr int kMaxAtlasPixelSize = 128;

    // The process-wide cache.
    static FontCache& Shared();
    // The world's FontCache service, or the shared cache.
    static FontCache& For(const World& world);

    // The font in a file, read on first use; nullptr when it cannot be loaded (logged once per file).
    const FontFace* Face(const std::string& path);
    // The atlas of a loaded font at an em size in pixels (clamped to 1..kMaxAtlasPixelSize).
    GlyphAtlas& Atlas(const FontFace& face, int pixelSize);
    // Forgets every font and atlas (textures already handed out stay valid).
    void Clear();

private:
    std::map<std::string, std::unique_ptr<FontFace>, std::less<>> faces_;  // nullptr: failed to load
    std::map<std::pair<const FontFace*, int>, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace engine
