#pragma once
// Glyph bitmaps of one font at one pixel size, packed into a texture as glyphs are first used
// (printable ASCII up front). The texture is white with the glyph coverage in alpha.
#include <memory>
#include <unordered_map>

#include "engine/render/image_data.h"
#include "engine/render/texture.h"

namespace engine {

class FontFace;

// Where a glyph's bitmap lies in the atlas and how it sits on the pen, atlas pixels.
struct AtlasGlyph {
    int x = 0, y = 0;            // top-left corner in the atlas
    int width = 0, height = 0;   // 0 for glyphs without pixels (spaces)
    int offsetX = 0, offsetY = 0;  // bitmap top-left from the pen on the baseline, y down
};

class GlyphAtlas {
public:
    // An atlas for `face` (which must outlive it) at an em size of `pixelSize` pixels.
    GlyphAtlas(const FontFace& face, int pixelSize);

    // The em size the glyphs are rasterized at, pixels.
    int PixelSize() const { return pixelSize_; }
    // The glyph's place, rasterized on first use; nullptr once the atlas has no room for it.
    const AtlasGlyph* Find(int glyph);
    // The texture holding every glyph found so far (re-uploaded after new ones were added).
    const std::shared_ptr<Texture>& AtlasTexture();
    // Atlas size, pixels.
    int Width() const { return pixels_.width; }
    int Height() const { return pixels_.height; }

private:
    bool Reserve(int width, int height, int& x, int& y);

    const FontFace& face_;
    int pixelSize_;
    float scale_;
    ImageData pixels_;
    std::shared_ptr<Texture> texture_;
    std::unordered_map<int, AtlasGlyph> glyphs_;
    int cursorX_ = 0, cursorY_ = 0, rowHeight_ = 0;
    bool dirty_ = false;
    bool reportedFull_ = false;
};

}  // namespace engine
