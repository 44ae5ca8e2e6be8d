/*
 * Draws short strings as plain rectangles from bit patterns held in a constant table, with no
 * texture. AddText looks up each byte through Find, cuts the glyph's rows into runs of lit pixels
 * and appends one quad per run to the caller's list. TextWidth uses the same spacing constants, so
 * a measured width matches the pen movement in AddText.
 */
#include "engine/render/pixel_font.h"

#include <bitset>
#include <string>

#include "engine/core/log.h"

namespace engine::pixel_font {
namespace {

struct Glyph {
    char c;
    // A row of 5 is binary 101: left and right pixels lit, the middle one dark.
    uint8_t rows[kGlyphHeight];  // 3 bits each, the leftmost pixel in bit 2
};

constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}},
    {'-', {0, 0, 7, 0, 0}}, {'%', {5, 1, 2, 4, 5}}, {'/', {1, 1, 2, 4, 4}}, {' ', {0, 0, 0, 0, 0}},
    {'F', {7, 4, 6, 4, 4}}, {'P', {6, 5, 6, 4, 4}}, {'S', {7, 4, 7, 1, 7}}, {'M', {5, 7, 7, 5, 5}},
};

const Glyph* Find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

bool HasGlyph(char c) { return Find(c) != nullptr; }

float TextWidth(std::string_view text, float pixelSize) {
    if (text.empty()) return 0.0f;
    // The last character has no gap after it: 5 characters take 5 * 4 - 1 = 19 font pixels, 38
    // window pixels at pixelSize 2.
    return static_cast<float>(static_cast<int>(text.size()) * kAdvance - (kAdvance - kGlyphWidth)) * pixelSize;
}

int AddText(DrawList2D& list, std::string_view text, float x, float y, float pixelSize, uint8_t r, uint8_t g, uint8_t b,
            uint8_t a) {
    // Outlives the call, so a string drawn every frame does not log every frame.
    static std::bitset<256> reported;
    int quads = 0;
    float penX = x;
    for (char c : text) {
        const Glyph* glyph = Find(c);
        if (!glyph) {
            // A plain char may be negative; the cast keeps the index in 0..255.
            const auto index = static_cast<unsigned char>(c);
            if (!reported[index]) {
                reported[index] = true;
                Log(std::string("pixel font: no glyph for '") + c + "'; left blank");
            }
        } else {
            for (int row = 0; row < kGlyphHeight; ++row) {
                int col = 0;
                while (col < kGlyphWidth) {
                    const auto lit = [&](int k) { return (glyph->rows[row] >> (kGlyphWidth - 1 - k)) & 1; };
                    if (!lit(col)) {
                        ++col;
                        continue;
                    }
                    // Row 7 gives one quad three pixels wide, row 5 gives two of one pixel.
                    int end = col;
                    while (end < kGlyphWidth && lit(end)) ++end;
                    const float x0 = penX + static_cast<float>(col) * pixelSize, x1 = penX + static_cast<float>(end) * pixelSize;
                    const float y0 = y + static_cast<float>(row) * pixelSize, y1 = y0 + pixelSize;
                    const Vertex2D corners[4] = {{x0, y0, 0, 0, r, g, b, a}, {x1, y0, 1, 0, r, g, b, a},
                                                 {x1, y1, 1, 1, r, g, b, a}, {x0, y1, 0, 1, r, g, b, a}};
                    list.AddQuad(corners, nullptr);
                    ++quads;
                    col = end;
                }
            }
        }
        penX += static_cast<float>(kAdvance) * pixelSize;
    }
    return quads;
}

}  // namespace engine::pixel_font
