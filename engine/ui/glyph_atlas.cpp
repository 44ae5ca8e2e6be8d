/*
 * Rasterizes glyphs on first use into an image in memory, packing them left to right in rows and
 * doubling the image's height when the rows run out. Find changes only the image and marks it
 * dirty; AtlasTexture uploads it, so the texture has to be fetched after the Find calls it should
 * reflect. Growth keeps each glyph's pixel position, but texture coordinates divided by an earlier
 * Height no longer fit.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font_face.h"

namespace engine {
namespace {

constexpr int kPadding = 1;            // empty pixels around each glyph, so filtering does not bleed
constexpr int kMaxAtlasHeight = 4096;  // pixels

int AtlasWidthFor(int pixelSize) {
    // Doubles from 256 until about 16 em squares fit in a row, up to 2048: 40 px asks for 640 and
    // gets 1024.
    int width = 256;
    while (width < pixelSize * 16 && width < 2048) width *= 2;
    return width;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const FontFace& face, int pixelSize)
    : face_(face), pixelSize_(std::max(pixelSize, 1)), scale_(face.ScaleForEm(static_cast<float>(pixelSize_))) {
    const int width = AtlasWidthFor(pixelSize_);
    // The colour is white even where alpha is 0, so filtering at a glyph's edge fades it without
    // darkening it.
    pixels_ = ImageData::Solid(width, std::max(64, width / 4), 255, 255, 255, 0);
    texture_ = Texture::Create(pixels_);
    for (char32_t c = 32; c < 127; ++c) Find(face_.GlyphIndex(c));
}

const AtlasGlyph* GlyphAtlas::Find(int glyph) {
    if (auto it = glyphs_.find(glyph); it != glyphs_.end()) return &it->second;
    const GlyphBox box = face_.BitmapBox(glyph, scale_);
    AtlasGlyph placed;
    // The offset moves out by the padding to match the enlarged box: ink from x 1 to 9 is stored
    // 10 wide with offset 0.
    placed.offsetX = box.x0 - kPadding;
    placed.offsetY = box.y0 - kPadding;
    const int inkWidth = box.x1 - box.x0, inkHeight = box.y1 - box.y0;
    // A glyph without ink takes no room, but is still stored below with size 0, so it is not
    // measured again.
    if (inkWidth > 0 && inkHeight > 0) {
        placed.width = inkWidth + 2 * kPadding;
        placed.height = inkHeight + 2 * kPadding;
        if (!Reserve(placed.width, placed.height, placed.x, placed.y)) {
            if (!reportedFull_)
                Log("ui: the glyph atlas of '" + face_.Path() + "' at " + std::to_string(pixelSize_) +
                    " px is full; further new glyphs are not drawn");
            reportedFull_ = true;
            // The failed glyph is not stored, so a later call tries again; only the log message is
            // limited to once.
            return nullptr;
        }
        std::vector<uint8_t> coverage(static_cast<size_t>(inkWidth) * static_cast<size_t>(inkHeight));
        face_.RenderGlyph(glyph, scale_, coverage.data(), inkWidth, inkHeight, inkWidth);
        for (int row = 0; row < inkHeight; ++row) {
            for (int col = 0; col < inkWidth; ++col) {
                const size_t texel = static_cast<size_t>(placed.y + kPadding + row) * static_cast<size_t>(pixels_.width) +
                                     static_cast<size_t>(placed.x + kPadding + col);
                pixels_.rgba[texel * 4 + 3] = coverage[static_cast<size_t>(row) * static_cast<size_t>(inkWidth) +
                                                       static_cast<size_t>(col)];
            }
        }
        dirty_ = true;
    }
    // Elements of an unordered_map stay put when it rehashes, so pointers handed out earlier
    // survive later insertions.
    return &glyphs_.emplace(glyph, placed).first->second;
}

const std::shared_ptr<Texture>& GlyphAtlas::AtlasTexture() {
    if (dirty_) texture_->SetImage(pixels_);
    dirty_ = false;
    return texture_;
}

bool GlyphAtlas::Reserve(int width, int height, int& x, int& y) {
    if (width > pixels_.width) return false;
    if (cursorX_ + width > pixels_.width) {
        cursorX_ = 0;
        cursorY_ += rowHeight_;
        rowHeight_ = 0;
    }
    // One doubling may not be enough for a tall glyph, hence the loop. The width is fixed, so
    // doubling the byte count appends rows below and leaves existing texels at their index.
    while (cursorY_ + height > pixels_.height) {
        if (pixels_.height * 2 > kMaxAtlasHeight) return false;
        pixels_.rgba.resize(pixels_.rgba.size() * 2);
        for (size_t i = pixels_.rgba.size() / 2; i < pixels_.rgba.size(); i += 4) {
            pixels_.rgba[i] = pixels_.rgba[i + 1] = pixels_.rgba[i + 2] = 255;
            pixels_.rgba[i + 3] = 0;
        }
        pixels_.height *= 2;
        dirty_ = true;
    }
    x = cursorX_;
    y = cursorY_;
    cursorX_ += width;
    rowHeight_ = std::max(rowHeight_, height);
    return true;
}

}  // namespace engine
