// promo-art: paints the promotion pictures that tools/promo-server serves, for three made-up
// games of ours, in the shapes the game shows them: the house interstitial (1280×720), the
// rectangle banner (512×256) and the icon banner (256×256). Everything is drawn here (shapes and
// the DejaVu font); nothing is downloaded.
//   promo-art OUT_FOLDER [PREVIEW_FOLDER]
// With a preview folder, every picture is also written there as PNG, for viewers without JPEG.
// Pictures are drawn at twice their size and halved, for smooth edges.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/image_data.h"
#include "engine/render/png_file.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/font_face.h"

namespace {

// Channels run from 0 to 1 while painting and become bytes only in Painter::Halved.
struct Colour {
    float r, g, b;
};
// Gives a at t = 0 and b at t = 1; t is not clamped here.
Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A canvas of float colours, painted in call order, so later shapes cover earlier ones. Positions
// are fractions of the picture, which lets one scene serve several sizes. As x counts in widths
// and y in heights, round shapes need an aspect correction on pictures that are not square. Except
// for Sky, the drawing methods write their pixels through Blend.
class Painter {
public:
    Painter(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixels outside the picture are dropped here, so glyphs and boxes may run over an edge.
    void Blend(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0f) return;
        Colour& p = pixels_[static_cast<size_t>(y) * width_ + x];
        p = Mix(p, c, std::min(alpha, 1.0f));
    }
    // Top-to-bottom gradient over the whole picture.
    void Sky(Colour top, Colour bottom, float bottomAt = 1.0f) {
        // The bottom colour is reached at bottomAt of the height and held below it: with 0.75 and
        // 1440 rows, from row 1080 on. Existing pixels are replaced, so this has to come first in
        // a scene.
        for (int y = 0; y < height_; ++y) {
            const float t = std::clamp(static_cast<float>(y) / (bottomAt * height_), 0.0f, 1.0f);
            for (int x = 0; x < width_; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = Mix(top, bottom, t);
        }
    }
    // Everything where inside(x, y) holds, x and y in 0..1 of the picture.
    void Fill(Colour c, const std::function<bool(float, float)>& inside, float alpha = 1.0f) {
        // Tests pixel centres, hence the added half. A pixel is either in or out; soft edges come
        // later from Halved. The whole canvas is scanned however small the shape is.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (inside((x + 0.5f) / width_, (y + 0.5f) / height_)) Blend(x, y, c, alpha);
    }
    // Both edges are rounded to whole pixels and the far one is left out, so boxes that share an
    // edge neither overlap nor leave a gap. A box thinner than a pixel can round away to nothing.
    void Rect(float x0, float y0, float x1, float y1, Colour c, float alpha = 1.0f) {
        for (int y = Px(y0, height_); y < Px(y1, height_); ++y)
            for (int x = Px(x0, width_); x < Px(x1, width_); ++x) Blend(x, y, c, alpha);
    }
    // A box with rounded corners; radius in fractions of the picture's height.
    void RoundRect(float x0, float y0, float x1, float y1, float radius, Colour c, float alpha = 1.0f) {
        // The radius is in heights, so it is converted for x: 0.05 on a 2560×1440 canvas is 72
        // pixels, which is 0.028125 of the width.
        const float rx = radius * height_ / width_;
        Fill(c, [=](float x, float y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            // The nearest point of the box shrunk by the radius on every side. Along the straight
            // sides this leaves a distance in one direction only, and at a corner it gives a
            // quarter ellipse in fractions, round in pixels. The radius must be above zero and
            // each side at least two radii long, as std::clamp needs ordered bounds.
            const float cx = std::clamp(x, x0 + rx, x1 - rx), cy = std::clamp(y, y0 + radius, y1 - radius);
            const float dx = (x - cx) / rx, dy = (y - cy) / radius;
            return dx * dx + dy * dy <= 1.0f;
        }, alpha);
    }
    // A disc; radius in fractions of the picture's height.
    void Disc(float cx, float cy, float radius, Colour c, float alpha = 1.0f) {
        // Turns x distances into heights so that the disc comes out round: on a 2:1 picture, 0.1
        // of the width counts as 0.2 of the height.
        const float aspect = static_cast<float>(width_) / height_;
        Fill(c, [=](float x, float y) {
            const float dx = (x - cx) * aspect, dy = y - cy;
            return dx * dx + dy * dy <= radius * radius;
        }, alpha);
    }
    // Below the line through the points (x ascending), down to the bottom.
    void Ridge(const std::vector<std::pair<float, float>>& points, Colour c) {
        // Takes the first segment whose right end is not left of x and compares y with the line
        // there; y grows downwards, so >= fills below it. Right of the last point nothing is
        // filled, which is why the scenes' ridges run from 0 to 1.
        Fill(c, [&points](float x, float y) {
            for (size_t i = 1; i < points.size(); ++i) {
                if (x > points[i].first) continue;
                const auto [xa, ya] = points[i - 1];
                const auto [xb, yb] = points[i];
                // The floor avoids a division by zero when two points share the same x.
                const float t = (x - xa) / std::max(xb - xa, 1e-6f);
                return y >= ya + (yb - ya) * t;
            }
            return false;
        });
    }
    // The width of `text` at em `size` of the height, in fractions of the width.
    float TextWidth(const engine::FontFace& font, const std::string& text, float size) const {
        // Adds up the same advances that move the pen in Text, so measured and drawn widths agree.
        // One glyph is looked up per byte, so the text is expected to use single-byte characters.
        const float scale = font.ScaleForEm(size * height_);
        float width = 0;
        for (char ch : text) width += font.AdvanceUnits(font.GlyphIndex(static_cast<unsigned char>(ch))) * scale;
        return width / width_;
    }
    // Text with its left edge at x and its baseline at y (fractions), em `size` of the height.
    void Text(const engine::FontFace& font, const std::string& text, float x, float y, float size, Colour c,
              bool centred = false) {
        const float scale = font.ScaleForEm(size * height_);
        const float width = TextWidth(font, text, size) * width_;
        // With centred set, x is the middle of the text, so the pen starts half the measured width
        // to its left.
        float pen = x * width_ - (centred ? width / 2 : 0);
        const int baseline = Px(y, height_);
        for (char ch : text) {
            const int glyph = font.GlyphIndex(static_cast<unsigned char>(ch));
            const engine::GlyphBox box = font.BitmapBox(glyph, scale);
            const int w = box.x1 - box.x0, h = box.y1 - box.y0;
            // A glyph without a picture, such as a space, has an empty box; it is not rendered but
            // still moves the pen.
            if (w > 0 && h > 0) {
                std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
                font.RenderGlyph(glyph, scale, coverage.data(), w, h, w);
                // Coverage from 0 to 255 becomes the alpha, which gives the letters soft edges.
                // The pen is cut to a whole pixel only for placing the glyph and keeps its
                // fraction, so the error does not add up along a word.
                for (int gy = 0; gy < h; ++gy)
                    for (int gx = 0; gx < w; ++gx)
                        Blend(static_cast<int>(pen) + box.x0 + gx, baseline + box.y0 + gy, c,
                              coverage[static_cast<size_t>(gy) * w + gx] / 255.0f);
            }
            pen += font.AdvanceUnits(glyph) * scale;
        }
    }
    // The picture halved in each direction (2×2 averages), as RGBA.
    engine::ImageData Halved() const {
        // Averaging turns hard edges into quarter steps: if one of four pixels is white on black,
        // the result is 0.25, or byte 64. Integer division would drop an odd last row or column;
        // main passes even sizes.
        engine::ImageData image{width_ / 2, height_ / 2, {}};
        image.rgba.reserve(static_cast<size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                Colour sum{0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const Colour& p = pixels_[static_cast<size_t>(2 * y + dy) * width_ + 2 * x + dx];
                        sum = {sum.r + p.r / 4, sum.g + p.g / 4, sum.b + p.b / 4};
                    }
                for (float channel : {sum.r, sum.g, sum.b})
                    image.rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
                image.rgba.push_back(255);
            }
        return image;
    }

private:
    static int Px(float fraction, int size) { return static_cast<int>(std::lround(fraction * size)); }
    int width_, height_;
    std::vector<Colour> pixels_;
};

// main owns both faces and stops if either fails to load, so the scenes dereference them without a
// check.
struct Fonts {
    std::unique_ptr<engine::FontFace> regular, bold;
};

// What is drawn where differs by shape: the interstitial has room for a title, a line and a
// button; the rectangle for a title and a button; the icon for the picture alone.
enum class Shape { Interstitial, Rect, Icon };

// Each scene calls this last, so that the vehicle, the snow and the scenery cannot cover the
// lettering.
void TitleBlock(Painter& p, const Fonts& f, Shape shape, const std::string& title, const std::string& line,
                Colour button) {
    if (shape == Shape::Icon) return;
    const bool big = shape == Shape::Interstitial;
    // The rectangle's title starts below the banner's "AD" badge; both shrink to fit the width.
    const float x = 0.05f, y = big ? 0.2f : 0.4f;
    float size = big ? 0.13f : 0.17f;
    // Only ever shrinks the title. Width goes with size, so a title measuring 1.1 at size 0.13 is
    // scaled by 0.88 / 1.1 = 0.8 to size 0.104. The small floor covers an empty title, whose width
    // is zero.
    size *= std::min(1.0f, 0.88f / std::max(p.TextWidth(*f.bold, title, size), 1e-3f));
    p.Text(*f.bold, title, x + 0.004f, y + 0.008f, size, {0, 0, 0}, false);  // shadow
    p.Text(*f.bold, title, x, y, size, {1, 1, 1}, false);
    if (big) p.Text(*f.regular, line, x, y + 0.085f, 0.055f, {1, 0.97f, 0.9f}, false);
    // The button is placed by its lower right corner, so its size can differ by shape while its
    // margins stay the same. A radius of half the height makes the ends semicircles; the first
    // box, slightly lower and translucent, is its shadow.
    const float bx1 = 0.95f, by1 = 0.92f, bw = big ? 0.26f : 0.3f, bh = big ? 0.13f : 0.22f;
    p.RoundRect(bx1 - bw, by1 - bh + 0.012f, bx1, by1 + 0.012f, bh / 2, {0, 0, 0}, 0.35f);
    p.RoundRect(bx1 - bw, by1 - bh, bx1, by1, bh / 2, button);
    p.Text(*f.bold, big ? "PLAY FREE" : "PLAY", bx1 - bw / 2, by1 - bh * 0.3f, bh * 0.5f, {1, 1, 1}, true);
}

// y is the centre, so a wheel placed at a vehicle's bottom edge hangs half below the body.
void Wheel(Painter& p, float x, float y, float r) {
    p.Disc(x, y, r, {0.08f, 0.08f, 0.09f});
    p.Disc(x, y, r * 0.5f, {0.7f, 0.72f, 0.75f});
}

// A coach in the city at dusk.
void CityCoach(Painter& p, const Fonts& f, Shape shape) {
    p.Sky({0.1f, 0.12f, 0.35f}, {0.98f, 0.55f, 0.3f}, 0.75f);
    p.Disc(0.78f, 0.5f, 0.13f, {1.0f, 0.85f, 0.5f}, 0.9f);
    // The fixed seed repeats the skyline from run to run, and in all three shapes, since the
    // layout depends on fractions alone. Adding or moving a draw changes everything drawn from
    // random after it.
    engine::Random random(7);
    // Starts left of the edge so that the row of buildings does not begin with a gap; x moves on
    // by each building's width plus a random gap.
    for (float x = -0.02f; x < 1.0f;) {
        const float w = random.Range(0.05f, 0.11f), top = random.Range(0.28f, 0.55f);
        const Colour tone = Mix({0.16f, 0.12f, 0.28f}, {0.25f, 0.18f, 0.35f}, random.Value());
        // Reaches to 0.8, slightly below the road's upper edge at 0.78. The road is painted
        // afterwards and hides the overlap, so no sky shows between them.
        p.Rect(x, top, x + w, 0.8f, tone);
        // A window is lit when its draw is below 0.45; otherwise the wall shows. The inner limit
        // keeps the panes within the wall: they start before x + w - 0.015 and are 0.01 wide.
        for (float wy = top + 0.03f; wy < 0.74f; wy += 0.05f)
            for (float wx = x + 0.012f; wx < x + w - 0.015f; wx += 0.022f)
                if (random.Value() < 0.45f) p.Rect(wx, wy, wx + 0.01f, wy + 0.022f, {1.0f, 0.86f, 0.45f}, 0.9f);
        x += w + random.Range(0.0f, 0.015f);
    }
    p.Rect(0, 0.78f, 1, 1, {0.18f, 0.18f, 0.2f});
    for (float x = 0.02f; x < 1; x += 0.12f) p.Rect(x, 0.9f, x + 0.06f, 0.91f, {0.95f, 0.9f, 0.6f});
    // The coach, facing right.
    // Left of the button: [x0, x1] by shape.
    const bool icon = shape == Shape::Icon;
    // The right ends follow from TitleBlock: the button begins at 0.95 - 0.3 = 0.65 on the
    // rectangle and 0.95 - 0.26 = 0.69 on the interstitial, so the coach stops at 0.6 and 0.65.
    // The icon has no button and uses nearly the full width.
    const float x0 = icon ? 0.1f : shape == Shape::Rect ? 0.04f : 0.2f;
    const float x1 = icon ? 0.9f : shape == Shape::Rect ? 0.6f : 0.65f;
    const float top = icon ? 0.42f : 0.5f, bottom = 0.86f;
    p.RoundRect(x0, top, x1, bottom, 0.05f, {0.85f, 0.15f, 0.16f});
    p.Rect(x0 + 0.01f, top + (bottom - top) * 0.62f, x1 - 0.005f, top + (bottom - top) * 0.7f, {1, 1, 1});
    // Heights are shares of the body, so the details follow when top changes: on the icon the body
    // spans 0.42 to 0.86 and the glass 0.4728 to 0.618.
    const float glassTop = top + (bottom - top) * 0.12f, glassBottom = top + (bottom - top) * 0.45f;
    // Panes take 11% of the length at steps of 14%, leaving pillars of 3%. The windscreen is drawn
    // after them and covers the end of a pane that reaches under it: on the interstitial the last
    // pane ends at 0.5945 and the windscreen begins at 0.58.
    for (float wx = x0 + 0.03f; wx < x1 - 0.09f; wx += (x1 - x0) * 0.14f)
        p.RoundRect(wx, glassTop, wx + (x1 - x0) * 0.11f, glassBottom, 0.012f, {0.2f, 0.35f, 0.55f});
    p.RoundRect(x1 - 0.07f, glassTop, x1 - 0.012f, glassBottom + 0.05f, 0.012f, {0.35f, 0.55f, 0.75f});
    p.Disc(x1 - 0.01f, bottom - 0.06f, 0.018f, {1.0f, 0.95f, 0.7f});
    const float wheelR = (bottom - top) * 0.17f;
    Wheel(p, x0 + (x1 - x0) * 0.2f, bottom, wheelR);
    Wheel(p, x0 + (x1 - x0) * 0.78f, bottom, wheelR);
    TitleBlock(p, f, shape, "CITY COACH", "Drive the night routes downtown", {0.13f, 0.62f, 0.28f});
}

// A plough truck on a mountain road in the snow.
void SnowPlow(Painter& p, const Fonts& f, Shape shape) {
    p.Sky({0.45f, 0.68f, 0.92f}, {0.9f, 0.95f, 1.0f}, 0.7f);
    // Ridges go from far to near, because each fills down to the bottom and covers what was there.
    // The white one runs a little below the grey one, which stays visible as a band along the
    // crest.
    p.Ridge({{0, 0.55f}, {0.15f, 0.3f}, {0.3f, 0.5f}, {0.48f, 0.22f}, {0.66f, 0.48f}, {0.82f, 0.28f}, {1, 0.45f}},
            {0.55f, 0.62f, 0.75f});
    p.Ridge({{0, 0.6f}, {0.15f, 0.36f}, {0.21f, 0.43f}, {0.3f, 0.56f}, {0.48f, 0.28f}, {0.55f, 0.36f}, {0.66f, 0.54f},
             {0.82f, 0.34f}, {0.9f, 0.41f}, {1, 0.5f}},
            {0.97f, 0.98f, 1.0f});
    p.Ridge({{0, 0.66f}, {0.3f, 0.6f}, {0.6f, 0.68f}, {1, 0.62f}}, {0.42f, 0.5f, 0.6f});
    p.Ridge({{0, 0.72f}, {0.5f, 0.7f}, {1, 0.73f}}, {0.93f, 0.95f, 0.99f});
    const bool icon = shape == Shape::Icon;
    const float x0 = icon ? 0.16f : shape == Shape::Rect ? 0.06f : 0.24f;
    const float x1 = icon ? 0.84f : shape == Shape::Rect ? 0.58f : 0.64f;
    const float top = icon ? 0.4f : 0.5f, bottom = 0.86f;
    // The x where the rear body ends and the cab begins, 58% of the way along.
    const float cabin = x0 + (x1 - x0) * 0.58f;
    p.RoundRect(x0, top + (bottom - top) * 0.35f, cabin, bottom, 0.02f, {0.95f, 0.55f, 0.1f});
    p.RoundRect(cabin, top, x1 - (x1 - x0) * 0.08f, bottom, 0.03f, {0.98f, 0.62f, 0.12f});
    p.RoundRect(cabin + 0.02f, top + 0.04f, x1 - (x1 - x0) * 0.12f, top + (bottom - top) * 0.45f, 0.012f,
                {0.25f, 0.4f, 0.55f});
    p.Rect(cabin + (x1 - cabin) * 0.3f, top - 0.03f, cabin + (x1 - cabin) * 0.55f, top, {0.9f, 0.2f, 0.1f});
    // The blade starts where the cab ends, 8% of the length before x1. Its lower edge rises by
    // half of the distance travelled in x: on the icon bx is 0.7856, so at x = 0.86 the edge is at
    // 0.88 - 0.0372 = 0.8428.
    p.Fill({0.75f, 0.78f, 0.82f}, [=](float x, float y) {  // the blade
        const float bx = x1 - (x1 - x0) * 0.08f;
        return x >= bx && x <= x1 + 0.02f && y >= top + (bottom - top) * 0.5f && y <= bottom + 0.02f - (x - bx) * 0.5f;
    });
    const float wheelR = (bottom - top) * 0.17f;
    Wheel(p, x0 + (x1 - x0) * 0.2f, bottom, wheelR);
    Wheel(p, x0 + (x1 - x0) * 0.72f, bottom, wheelR);
    // Drawn after the truck so that the snow falls in front of it. Each flake is a Fill over the
    // whole canvas, so the count drives the cost: on the interstitial, 160 × 2560 × 1440 is about
    // 590 million pixel tests.
    engine::Random random(11);
    for (int i = 0; i < 160; ++i)
        p.Disc(random.Value(), random.Value(), random.Range(0.003f, 0.009f), {1, 1, 1}, 0.85f);
    TitleBlock(p, f, shape, "SNOW PLOW RUSH", "Clear the pass before the storm", {0.16f, 0.38f, 0.7f});
}

// A cargo train across green hills.
void CargoTrain(Painter& p, const Fonts& f, Shape shape) {
    p.Sky({0.35f, 0.65f, 0.95f}, {0.8f, 0.92f, 1.0f}, 0.6f);
    p.Disc(0.86f, 0.2f, 0.08f, {1.0f, 0.95f, 0.6f});
    p.Ridge({{0, 0.55f}, {0.25f, 0.42f}, {0.5f, 0.52f}, {0.75f, 0.4f}, {1, 0.5f}}, {0.35f, 0.62f, 0.3f});
    p.Ridge({{0, 0.7f}, {0.4f, 0.62f}, {0.7f, 0.68f}, {1, 0.6f}}, {0.28f, 0.52f, 0.22f});
    p.Rect(0, 0.86f, 1, 0.88f, {0.35f, 0.25f, 0.2f});
    for (float x = 0; x < 1; x += 0.03f) p.Rect(x, 0.88f, x + 0.015f, 0.9f, {0.3f, 0.2f, 0.15f});
    const bool icon = shape == Shape::Icon;
    // As with the other vehicles, the engine has to end before the button: 0.44 + 0.22 = 0.66
    // against 0.69 on the interstitial, and 0.38 + 0.22 = 0.6 against 0.65 on the rectangle.
    const float engineX = icon ? 0.52f : shape == Shape::Rect ? 0.38f : 0.44f, top = icon ? 0.5f : 0.58f, bottom = 0.84f;
    const Colour wagonColours[] = {{0.2f, 0.45f, 0.75f}, {0.85f, 0.7f, 0.15f}, {0.7f, 0.25f, 0.2f}};
    // The right edge of the next wagon; wagons are laid leftwards from the engine. On the
    // interstitial these edges are 0.43, 0.25 and 0.07, so the last wagon is cut by the picture's
    // edge. On the icon the third would begin at -0.11 and is not seen.
    float x = engineX - 0.01f;
    for (int i = 0; i < 3; ++i) {
        const float w = icon ? 0.3f : 0.17f;
        p.RoundRect(x - w, top + 0.06f, x, bottom, 0.01f, wagonColours[i]);
        Wheel(p, x - w * 0.25f, bottom + 0.01f, 0.03f);
        Wheel(p, x - w * 0.75f, bottom + 0.01f, 0.03f);
        x -= w + 0.01f;
    }
    const float engineW = icon ? 0.36f : 0.22f;
    p.RoundRect(engineX, top, engineX + engineW, bottom, 0.025f, {0.15f, 0.5f, 0.3f});
    p.RoundRect(engineX + engineW * 0.55f, top + 0.04f, engineX + engineW * 0.88f, top + 0.13f, 0.01f,
                {0.8f, 0.9f, 1.0f});
    p.Rect(engineX, top + (bottom - top) * 0.55f, engineX + engineW, top + (bottom - top) * 0.62f, {1, 0.85f, 0.2f});
    Wheel(p, engineX + engineW * 0.25f, bottom + 0.01f, 0.035f);
    Wheel(p, engineX + engineW * 0.75f, bottom + 0.01f, 0.035f);
    TitleBlock(p, f, shape, "CARGO EXPRESS", "Deliver across the valley", {0.85f, 0.45f, 0.1f});
}

// Returns false when the file cannot be opened or when closing it fails, which is where a late
// write error of the buffered data can show. Errors inside libjpeg do not come back here: its
// standard handler prints a message and exits the program.
bool WriteJpeg(const std::filesystem::path& file, const engine::ImageData& image) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must be set before jpeg_create_compress, which may already report an error through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    // The input is RGBA and the alpha byte is ignored; JCS_EXT_RGBA is a libjpeg-turbo extension.
    // Both fields must be set before jpeg_set_defaults, which derives the file's colour space from
    // them.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances next_scanline as it takes rows, so the loop has no counter of its own. The
    // const_cast is there because the row type is not const, though compression only reads the
    // pixels.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&image.rgba[static_cast<size_t>(info.next_scanline) * image.width * 4]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: promo-art OUT_FOLDER [PREVIEW_FOLDER]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Fonts fonts;
    std::string error;
    fonts.regular = engine::FontFace::Load(engine::kDefaultFontFile, error);
    fonts.bold = engine::FontFace::Load(engine::kDefaultBoldFontFile, error);
    if (!fonts.regular || !fonts.bold) {
        std::fprintf(stderr, "promo-art: %s\n", error.c_str());
        return 1;
    }
    // One output file: the scene that paints it and the shape it is painted for. The extension in
    // the name also picks the encoder below: .png goes to WritePng and anything else is written as
    // JPEG.
    struct Job {
        const char* file;
        void (*paint)(Painter&, const Fonts&, Shape);
        Shape shape;
    };
    const Job jobs[] = {
        {"inter-citycoach.png", CityCoach, Shape::Interstitial}, {"inter-snowplow.jpg", SnowPlow, Shape::Interstitial},
        {"inter-cargo.jpg", CargoTrain, Shape::Interstitial},    {"rect-citycoach.jpg", CityCoach, Shape::Rect},
        {"rect-snowplow.png", SnowPlow, Shape::Rect},            {"rect-cargo.jpg", CargoTrain, Shape::Rect},
        {"icon-citycoach.png", CityCoach, Shape::Icon},          {"icon-snowplow.png", SnowPlow, Shape::Icon},
        {"icon-cargo.jpg", CargoTrain, Shape::Icon},
    };
    for (const Job& job : jobs) {
        const int w = job.shape == Shape::Interstitial ? 1280 : job.shape == Shape::Rect ? 512 : 256;
        const int h = job.shape == Shape::Interstitial ? 720 : 256;
        // Twice the final size in each direction, to match Halved: the interstitial is painted at
        // 2560×1440 and saved at 1280×720.
        Painter painter(2 * w, 2 * h);
        job.paint(painter, fonts, job.shape);
        const engine::ImageData image = painter.Halved();
        const std::filesystem::path file = folder / job.file;
        const bool ok = file.extension() == ".png" ? engine::WritePng(file, image) : WriteJpeg(file, image);
        // The first failure ends the run; pictures written before it stay in the folder.
        if (!ok) {
            std::fprintf(stderr, "promo-art: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("promo-art: %s (%dx%d)\n", file.c_str(), w, h);
        // The preview takes the name without its extension, so inter-cargo.jpg gives
        // inter-cargo.png. Names must therefore differ in more than the extension, or one preview
        // would replace another.
        if (argc == 3) {
            std::filesystem::create_directories(argv[2]);
            engine::WritePng(std::filesystem::path(argv[2]) / (file.stem().string() + ".png"), image);
        }
    }
    return 0;
}
