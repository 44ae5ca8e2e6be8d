/*
 * Keeps a font file's bytes in memory and answers glyph queries on them through stb_truetype. Load
 * builds the face, reads the file, sets up the stb font info and stores the vertical metrics; the
 * const queries then work from that info. Metrics stay in font units until a caller multiplies
 * them by the factor from ScaleForEm.
 */
#include "engine/ui/font_face.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace engine {

struct FontFace::Stb {
    stbtt_fontinfo info{};
};

FontFace::FontFace() : stb_(std::make_unique<Stb>()) {}

// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// Stb type.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the font file";
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->path_ = path;
    // The bytes must be in place before stbtt_InitFont and must not be reallocated afterwards,
    // since the font info keeps a pointer to them.
    face->data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        error = "cannot read the font file";
        return nullptr;
    }
    const unsigned char* data = face->data_.data();
    // stb takes no length, so data under 12 bytes is turned away before stb reads its header.
    // Index 0 picks the first font of a collection.
    const int offset = face->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->stb_->info, data, offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->stb_->info, &face->ascent_, &face->descent_, &face->lineGap_);
    return face;
}

int FontFace::GlyphIndex(char32_t codePoint) const {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
    const int glyph = stbtt_FindGlyphIndex(&stb_->info, static_cast<int>(codePoint));
    // A result of 0 is stored too, so a missing character is searched for only once.
    glyphs_.emplace(codePoint, glyph);
    return glyph;
}

float FontFace::ScaleForEm(float emSize) const { return stbtt_ScaleForMappingEmToPixels(&stb_->info, emSize); }

int FontFace::AdvanceUnits(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&stb_->info, glyph, &advance, &bearing);
    return advance;
}

int FontFace::KerningUnits(int left, int right) const { return stbtt_GetGlyphKernAdvance(&stb_->info, left, right); }

GlyphBox FontFace::BitmapBox(int glyph, float scale) const {
    GlyphBox box;
    stbtt_GetGlyphBitmapBox(&stb_->info, glyph, scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

void FontFace::RenderGlyph(int glyph, float scale, uint8_t* out, int width, int height, int stride) const {
    stbtt_MakeGlyphBitmap(&stb_->info, out, width, height, stride, scale, scale, glyph);
}

}  // namespace engine
