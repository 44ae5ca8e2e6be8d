#pragma once
// A tiny built-in font for counters: 3×5-pixel glyphs drawn as plain quads (no font file).
// It has the digits, '.', ':', '-', '%', '/', space and the capitals F P S M.
#include <cstdint>
#include <string_view>

#include "engine/render/draw_list_2d.h"

namespace engine::pixel_font {

inline constexpr int kGlyphWidth = 3;   // font pixels
inline constexpr int kGlyphHeight = 5;  // font pixels
inline constexpr int kAdvance = 4;      // font pixels from one glyph to the next

bool HasGlyph(char c);
// Width of `text` in window pixels with font pixels of `pixelSize`.
float TextWidth(std::string_view text, float pixelSize);
// Appends `text` with its top-left corner at (x, y), window pixels; one quad per run of lit
// pixels in a glyph row. A character without a glyph logs one line (once per character) and
// leaves a gap. Returns the number of quads added.
int AddText(DrawList2D& list, std::string_view text, float x, float y, float pixelSize, uint8_t r, uint8_t g, uint8_t b,
            uint8_t a = 255);

}  // namespace engine::pixel_font
