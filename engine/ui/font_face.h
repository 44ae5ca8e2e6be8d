#pragma once
// A TrueType font file in memory: glyph lookup, metrics and glyph bitmaps (stb_truetype).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A glyph's bitmap box at some scale: pixels from the pen on the baseline, y down.
struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Reads a font file; nullptr with `error` set when it cannot be read or is not a font.
    static std::unique_ptr<FontFace> Load(const std::string& path, std::string& error);
    // The file it was read from.
    const std::string& Path() const { return path_; }

    // The glyph for a code point; 0 (the font's "missing" glyph) when it has none.
    int GlyphIndex(char32_t codePoint) const;
    // Font units to pixels (or canvas units) for a font whose em square is `emSize` tall.
    float ScaleForEm(float emSize) const;
    // Ascent (up, > 0), descent (down, < 0) and gap between lines, font units.
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int LineGap() const { return lineGap_; }
    // How far the pen moves after a glyph, font units.
    int AdvanceUnits(int glyph) const;
    // The kerning between two glyphs, font units (usually ≤ 0).
    int KerningUnits(int left, int right) const;
    // The glyph's bitmap box at `scale` pixels per font unit.
    GlyphBox BitmapBox(int glyph, float scale) const;
    // Draws the glyph's coverage (0..255) into a w×h region of a one-byte-per-pixel buffer.
    void RenderGlyph(int glyph, float scale, uint8_t* out, int width, int height, int stride) const;

private:
    struct Stb;
    FontFace();

    std::string path_;
    std::vector<unsigned char> data_;  // the file; the stb font info points into it
    std::unique_ptr<Stb> stb_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<char32_t, int> glyphs_;
};

}  // namespace engine
