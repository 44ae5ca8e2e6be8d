#pragma once
// A loaded font's measures at one font size, for text layout.
#include "engine/ui/font_face.h"
#include "engine/ui/text_layout.h"

namespace engine {

class FaceMetrics : public GlyphMetrics {
public:
    // `fontSize`: the em height, canvas units.
    FaceMetrics(const FontFace& face, float fontSize) : face_(face), scale_(face.ScaleForEm(fontSize)) {}

    // GlyphMetrics, in canvas units for this font size.
    float Advance(char32_t codePoint) const override {
        return static_cast<float>(face_.AdvanceUnits(face_.GlyphIndex(codePoint))) * scale_;
    }
    float Kerning(char32_t left, char32_t right) const override {
        return static_cast<float>(face_.KerningUnits(face_.GlyphIndex(left), face_.GlyphIndex(right))) * scale_;
    }
    float Ascent() const override { return static_cast<float>(face_.Ascent()) * scale_; }
    float Descent() const override { return -static_cast<float>(face_.Descent()) * scale_; }
    float LineGap() const override { return static_cast<float>(face_.LineGap()) * scale_; }

private:
    const FontFace& face_;
    float scale_;  // canvas units per font unit
};

}  // namespace engine
