#pragma once
// A label: UTF-8 text in one font, size and colour, aligned and wrapped inside its rect. Glyphs
// come from an atlas rasterized at the size the text has on the window. When the font file cannot
// be loaded the text draws nothing (the cache logs it once).
#include <string>

#include "engine/ui/font_cache.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
public:
    // The largest em height laid out, canvas units (several screens tall); larger sizes, infinity
    // included, draw at this one.
    static constexpr float kMaxFontSize = 4096.0f;

    std::string text;                                // UTF-8
    float fontSize = 32.0f;                          // em height, canvas units; see UsedFontSize
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;                                // break lines at the rect's width
    float lineSpacing = 1.0f;                        // multiplier of the font's line height
    bool bold = false;                               // draw with boldFontFile
    std::string fontFile = kDefaultFontFile;         // regular face, a path to a .ttf
    std::string boldFontFile = kDefaultBoldFontFile; // bold face, a path to a .ttf

    // The em height it lays out and draws with, canvas units: fontSize within 0..kMaxFontSize,
    // 0 (nothing drawn) for NaN and sizes below 0.
    float UsedFontSize() const;
    // The font it draws with now; nullptr when that file cannot be loaded.
    const FontFace* Face() const;
    // The lines and glyphs for its current rect; empty without a font.
    const TextLayout& Layout();

    void AppendMesh(const UiDrawContext& context) override;

private:
    // What the cached layout was made from.
    struct LayoutKey {
        const FontFace* face = nullptr;
        std::string text;
        float fontSize = 0.0f, lineSpacing = 0.0f;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        UiRect rect;
    };
    bool IsCached(const FontFace& face, const UiRect& rect) const;
    const TextLayout& LayoutIn(const FontFace& face, const UiRect& rect);

    LayoutKey cachedKey_;
    TextLayout cachedLayout_;
};

}  // namespace engine
