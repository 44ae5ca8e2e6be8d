/*
 * Turns a string into textured quads: it picks a face, lays out glyphs in canvas units, fetches
 * them from an atlas at window pixel size and appends a quad for each one that has pixels. Layout
 * and AppendMesh share LayoutIn, which keeps one cached result and compares its inputs on each
 * call, so the public fields can change without any notification.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/face_metrics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

const TextLayout& EmptyLayout() {
    static const TextLayout empty;
    return empty;
}

}  // namespace

float Text::UsedFontSize() const {
    if (!(fontSize > 0.0f)) return 0.0f;  // NaN too
    return std::min(fontSize, kMaxFontSize);
}

const FontFace* Text::Face() const { return FontCache::For(GetWorld()).Face(bold ? boldFontFile : fontFile); }

const TextLayout& Text::Layout() {
    const FontFace* face = Face();
    if (!face) return EmptyLayout();
    return LayoutIn(*face, PlaceObject(Object(), CanvasMetricsOf(Object())).local);
}

bool Text::IsCached(const FontFace& face, const UiRect& rect) const {
    const LayoutKey& k = cachedKey_;
    // A default key has a null face and matches nothing, so the first call builds. Sizes are
    // compared after limiting: 5000 and 6000 both count as 4096. A new field that affects layout
    // must join both LayoutKey and this test.
    return k.face == &face && k.fontSize == UsedFontSize() && k.lineSpacing == lineSpacing && k.alignment == alignment &&
           k.wrap == wrap && k.rect == rect && k.text == text;
}

// The returned reference is to cachedLayout_, whose contents are replaced by the next call with
// different inputs.
const TextLayout& Text::LayoutIn(const FontFace& face, const UiRect& rect) {
    if (IsCached(face, rect)) return cachedLayout_;
    TextLayoutSettings settings{rect, alignment, wrap, lineSpacing};
    const float size = UsedFontSize();
    cachedLayout_ = LayoutText(FaceMetrics(face, size), DecodeUtf8(text), settings);
    cachedKey_ = {&face, text, size, lineSpacing, alignment, wrap, rect};
    return cachedLayout_;
}

void Text::AppendMesh(const UiDrawContext& context) {
    const UiColor drawn = DrawColor();
    const float size = UsedFontSize();
    if (drawn.a <= 0.0f || text.empty() || size <= 0.0f) return;
    const FontFace* face = Face();
    if (!face) return;
    const TextLayout& layout = LayoutIn(*face, context.rect);
    const float pixelSize = std::round(size * context.PixelsPerUnit());
    if (layout.glyphs.empty() || !(pixelSize >= 1.0f)) return;  // NaN too

    // Clamped while still a float: a size beyond int's range has no integer to convert to.
    const float atlasSize = std::min(pixelSize, static_cast<float>(FontCache::kMaxAtlasPixelSize));
    GlyphAtlas& atlas = FontCache::For(GetWorld()).Atlas(*face, static_cast<int>(atlasSize));
    std::vector<const AtlasGlyph*> found;
    found.reserve(layout.glyphs.size());
    // Null results are kept so that found[i] stays paired with layout.glyphs[i]. Earlier pointers
    // are used after later lookups, so this relies on Find leaving stored glyphs in place.
    for (const PlacedGlyph& g : layout.glyphs) found.push_back(atlas.Find(face->GlyphIndex(g.codePoint)));

    // Every glyph is in the atlas now, so its size is final for this frame's texture coordinates.
    const auto& texture = atlas.AtlasTexture();
    const float texelU = 1.0f / static_cast<float>(atlas.Width());
    const float texelV = 1.0f / static_cast<float>(atlas.Height());
    // Divides by the atlas's own size, so a clamped atlas gives coarser glyphs, not smaller ones.
    // Size 20 in a 30 pixel atlas makes a texel 2/3 of a unit.
    const float unitsPerTexel = size / static_cast<float>(atlas.PixelSize());
    for (size_t i = 0; i < found.size(); ++i) {
        const AtlasGlyph* glyph = found[i];
        if (!glyph || glyph->width == 0) continue;
        const PlacedGlyph& g = layout.glyphs[i];
        const float left = g.x + static_cast<float>(glyph->offsetX) * unitsPerTexel;
        // Local y grows upward and atlas rows go down, hence the subtraction: baseline 100,
        // offsetY -24 and 2/3 unit per texel put the top at 116.
        const float top = g.baseline - static_cast<float>(glyph->offsetY) * unitsPerTexel;
        const float right = left + static_cast<float>(glyph->width) * unitsPerTexel;
        const float bottom = top - static_cast<float>(glyph->height) * unitsPerTexel;
        const float u0 = static_cast<float>(glyph->x) * texelU, v0 = static_cast<float>(glyph->y) * texelV;
        const float u1 = static_cast<float>(glyph->x + glyph->width) * texelU;
        const float v1 = static_cast<float>(glyph->y + glyph->height) * texelV;
        const UiMeshPoint quad[4] = {{{left, top}, {u0, v0}}, {{right, top}, {u1, v0}},
                                     {{right, bottom}, {u1, v1}}, {{left, bottom}, {u0, v1}}};
        AppendFan(context.list, context.toPixels, quad, drawn, texture);
    }
}

}  // namespace engine
