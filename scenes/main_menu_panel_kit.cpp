/*
 * Paints the menu's white shapes in code and assembles them into plates, frames, labels, buttons
 * and whole panels. A shape is a yes-or-no test on a point, which Paint samples into the alpha
 * channel; the image that uses the texture supplies the colour. Textures are made on first use and
 * then shared by all callers, so none may be changed afterwards. RoundedPlate turns a place into a
 * small texture request, MenuButton adds the click and caption to such a plate, and ScreenPanel
 * uses MenuButton for its way back.
 */
#include "scenes/main_menu_panel_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/image_data.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_buttons.h"

namespace scenes::main_menu {
namespace {

using play_screen::Place;

constexpr float kPi = 3.14159265f;

// A white texture whose alpha is the share of 4×4 samples per texel for which inside(x, y) holds
// (x, y in texels from the top-left corner): smooth edges without a distance field.
std::shared_ptr<engine::Texture> Paint(int width, int height, const std::function<bool(float, float)>& inside) {
    // Starts white with zero alpha, and only alpha is written later. Texels outside the shape stay
    // white, so linear filtering does not draw a dark rim around it.
    engine::ImageData image = engine::ImageData::Solid(width, height, 255, 255, 255, 0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            int hits = 0;
            // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the texel in both directions. That is 16
            // tests per texel, or 131072 for a 128×64 picture, which is why the callers keep their
            // results.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(static_cast<float>(column) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                               static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / 4.0f))
                        ++hits;
            // Four bytes per texel with alpha last: at width 96, row 2 and column 5 give (2 * 96 +
            // 5) * 4 + 3 = 791. The casts come before the product so that it is computed in
            // size_t.
            const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 4u + 3u;
            // 16 hits give 255, 8 give 127 and none give 0, so the result always fits a byte.
            image.rgba[at] = static_cast<uint8_t>(hits * 255 / 16);
        }
    }
    auto texture = engine::Texture::Create(std::move(image));
    // Plates stretch these textures to about four times their size; without smoothing the texels
    // would show as steps.
    texture->linearFilter = true;
    return texture;
}

// Distance outside a rounded rectangle of `width`×`height` with corner `radius` (negative inside).
float RoundedDistance(float x, float y, float width, float height, float radius) {
    const float qx = std::fabs(x - width * 0.5f) - (width * 0.5f - radius);
    const float qy = std::fabs(y - height * 0.5f) - (height * 0.5f - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// True when (x, y) lies inside the closed polygon `points`.
template <size_t N>
bool InPolygon(const std::array<engine::UiVec2, N>& points, float x, float y) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the edge that closes the polygon is
    // tested too.
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const engine::UiVec2 a = points[i], b = points[j];
        // Counts the edges crossed to the right of the point; an odd count means inside. Comparing
        // the two ends first skips horizontal edges, so the division never meets a zero. In the
        // triangle of PeakTexture, (64, 48) lies right of the left edge at x 32 and left of the
        // right edge at x 96: one crossing, inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace

std::shared_ptr<engine::Texture> RoundedTexture(int width, int height, int radius) {
    // Entries are never removed, so a texture lives until the program ends and each new size adds
    // one. Nothing here locks the map, so calls must not overlap on different threads.
    static std::map<std::tuple<int, int, int>, std::shared_ptr<engine::Texture>> made;
    auto& texture = made[{width, height, radius}];
    if (!texture) {
        const float w = static_cast<float>(width), h = static_cast<float>(height), r = static_cast<float>(radius);
        texture = Paint(width, height, [=](float x, float y) { return RoundedDistance(x, y, w, h, r) <= 0.0f; });
    }
    return texture;
}

std::shared_ptr<engine::Texture> RoundedFrameTexture(int width, int height, int radius, int thickness) {
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<engine::Texture>> made;
    auto& texture = made[{width, height, radius, thickness}];
    if (!texture) {
        const float w = static_cast<float>(width), h = static_cast<float>(height), r = static_cast<float>(radius);
        const float t = static_cast<float>(thickness);
        texture = Paint(width, height, [=](float x, float y) {
            const float d = RoundedDistance(x, y, w, h, r);
            // Keeps the band from the outline to `thickness` texels inward, so the outer edge is
            // the same as that of RoundedTexture for equal sizes.
            return d <= 0.0f && d >= -t;
        });
    }
    return texture;
}

std::shared_ptr<engine::Texture> StarTexture() {
    static const auto texture = [] {
        constexpr int kSize = 96;
        std::array<engine::UiVec2, 10> points{};
        for (size_t i = 0; i < points.size(); ++i) {
            // Even points are the tips at 46.08 texels from the centre, odd ones the notches at
            // 19.2.
            const float radius = (i % 2 == 0 ? 0.48f : 0.2f) * kSize;
            // Rows count downwards, so starting at minus a quarter turn puts the first tip at the
            // top; each step is 36 degrees.
            const float angle = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
            // The centre is lowered from 48 to 50.88 because a star reaches further up than down:
            // the top tip lands at 4.8 and the lower tips near 88.2.
            points[i] = {kSize * 0.5f + radius * std::cos(angle), kSize * 0.53f + radius * std::sin(angle)};
        }
        return Paint(kSize, kSize, [points](float x, float y) { return InPolygon(points, x, y); });
    }();
    return texture;
}

std::shared_ptr<engine::Texture> TickTexture() {
    static const auto texture = [] {
        constexpr int kSize = 96;
        // Two strokes: the short one down to the corner, the long one up to the right.
        const std::array<engine::UiVec2, 6> points{{{12, 50}, {24, 38}, {40, 56}, {78, 14}, {90, 26}, {40, 80}}};
        return Paint(kSize, kSize, [points](float x, float y) { return InPolygon(points, x, y); });
    }();
    return texture;
}

std::shared_ptr<engine::Texture> LockTexture() {
    static const auto texture = [] {
        constexpr float kSize = 96.0f;
        return Paint(96, 96, [](float x, float y) {
            // Shifting the point by (14, 44) places the 68×46 body at x 14 to 82 and y 44 to 90.
            const bool body = RoundedDistance(x - 14.0f, y - 44.0f, kSize - 28.0f, 46.0f, 8.0f) <= 0.0f;
            const float r = std::hypot(x - kSize * 0.5f, y - 44.0f);
            // The upper half of a ring around (48, 44), 11 texels thick, whose legs end exactly
            // where the body begins.
            const bool shackle = y <= 44.0f && r >= 20.0f && r <= 31.0f;
            const bool keyhole = std::hypot(x - kSize * 0.5f, y - 62.0f) <= 6.0f || (std::fabs(x - kSize * 0.5f) <= 2.5f && y >= 62.0f && y <= 78.0f);
            // The keyhole is cut from the body only; as transparent texels it lets whatever lies
            // behind the lock show through.
            return (body && !keyhole) || shackle;
        });
    }();
    return texture;
}

std::shared_ptr<engine::Texture> DomeTexture() {
    static const auto texture = Paint(128, 64, [](float x, float y) {
        // v is measured upwards from the bottom edge and both axes are scaled by 64, so the top
        // middle gives u 0 and v 1, just on the curve.
        const float u = (x - 64.0f) / 64.0f, v = (64.0f - y) / 64.0f;
        return u * u + v * v <= 1.0f;
    });
    return texture;
}

std::shared_ptr<engine::Texture> PeakTexture() {
    static const auto texture = [] {
        const std::array<engine::UiVec2, 3> points{{{64, 0}, {128, 96}, {0, 96}}};
        return Paint(128, 96, [points](float x, float y) { return InPolygon(points, x, y); });
    }();
    return texture;
}

engine::RectTransform& RoundedPlate(engine::World& world, const std::string& name, engine::GameObject& parent,
                                    Place place, engine::UiColor colour, float radius) {
    const int w = std::max(8, static_cast<int>(place.size.x / 4.0f));
    const int h = std::max(8, static_cast<int>(place.size.y / 4.0f));
    // The minimum of 8 above keeps the upper limit at 4 or more, so std::clamp never gets a limit
    // below 1. A 240×104 button with radius 40 becomes 60×26 texels with radius 10.
    const int r = std::clamp(static_cast<int>(radius / 4.0f), 1, std::min(w, h) / 2);
    return play_screen::Plate(world, name, parent, place, colour, RoundedTexture(w, h, r));
}

engine::GameObject& FrameGlow(engine::World& world, const std::string& name, engine::GameObject& parent,
                              engine::UiColor colour, float margin) {
    engine::RectTransform& rect = engine::CreateUiObject(world, name, parent);
    rect.StretchToParent();
    // On a stretched rect this is added to the parent's size, so twice the margin gives one margin
    // on each side.
    rect.sizeDelta = {2.0f * margin, 2.0f * margin};
    // This size only picks the texture; the rect itself follows the parent. It is read from
    // sizeDelta, so a parent with a fixed size must have it set before the call. A 380×150 button
    // with margin 14 gives 102×44 texels.
    const engine::UiVec2 size = parent.GetComponent<engine::RectTransform>()
                                    ? parent.GetComponent<engine::RectTransform>()->sizeDelta
                                    : engine::UiVec2{200, 200};
    const int w = std::max(8, static_cast<int>((size.x + 2.0f * margin) / 4.0f));
    const int h = std::max(8, static_cast<int>((size.y + 2.0f * margin) / 4.0f));
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.color = colour;
    image.texture = RoundedFrameTexture(w, h, std::min(std::min(w, h) / 2, 10), 3);
    image.raycastTarget = false;  // the button under it takes the tap
    rect.Object().SetActive(false);
    return rect.Object();
}

engine::Text& PlacedText(engine::World& world, const std::string& name, engine::GameObject& parent, Place place,
                         const std::string& text, float fontSize, engine::UiColor colour) {
    engine::RectTransform& rect = play_screen::Rect(world, name, parent, place);
    auto& label = rect.Object().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = colour;
    label.raycastTarget = false;
    return label;
}

std::string CallName(const std::string& handler, const std::string& argument) {
    return argument.empty() ? handler : handler + "(" + argument + ")";
}

engine::Button& MenuButton(engine::World& world, engine::GameObject& parent, game::MainMenu& menu,
                           const std::string& handler, const std::string& argument, Place place, engine::UiColor colour,
                           const std::string& caption, float fontSize) {
    const std::string name = CallName(handler, argument);
    // Corners are half the height up to a limit of 40: a button 60 high gets fully round ends, one
    // 130 high gets 40.
    engine::RectTransform& rect = RoundedPlate(world, name, parent, place, colour, std::min(place.size.y * 0.5f, 40.0f));
    auto& button = rect.Object().AddComponent<engine::Button>();
    button.SetTargetGraphic(rect.Object().GetComponent<engine::Image>());
    game::BindMenuButton(button, menu, handler, argument);
    if (!caption.empty()) play_screen::Label(world, name + "Label", rect.Object(), caption, fontSize).bold = true;
    return button;
}

engine::GameObject& ScreenPanel(engine::World& world, const std::string& name, engine::GameObject& canvas,
                                game::MainMenu& menu, const std::string& title, const std::string& backFrom) {
    engine::RectTransform& panel = engine::CreateUiObject(world, name, canvas);
    panel.StretchToParent();
    panel.Object().AddComponent<engine::Image>().color = kPanelBackdrop;  // takes the taps aimed under it
    // The title bar across the top.
    engine::RectTransform& bar = play_screen::Plate(world, name + "TitleBar", panel.Object(),
                                                    {{0.5f, 1.0f}, {0, 0}, {1920, 190}, {0.5f, 1.0f}},
                                                    {0.02f, 0.04f, 0.08f, 0.85f});
    // The bar now spans the panel's whole width, so the width in sizeDelta must go back to 0
    // below: the 1920 it was made with would be added to the panel's own.
    bar.SetAnchors({0, 1}, {1, 1});
    bar.sizeDelta = {0, 190};
    // The title sits in the bar's lower part: the standing ad banner covers the top middle.
    engine::RectTransform& line = play_screen::Rect(world, name + "TitleLine", bar.Object(),
                                                    {{0.5f, 0.0f}, {0, 4}, {1300, 86}, {0.5f, 0.0f}});
    engine::Text& heading = play_screen::Label(world, name + "Title", line.Object(), title, 62,
                                               engine::TextAnchor::MiddleCenter, play_screen::kAccent);
    heading.bold = true;
    // The button ends at 280 from the left. On a 1920-wide canvas the 1300-wide title line starts
    // at 310, so a wider button or title would make them overlap.
    MenuButton(world, bar.Object(), menu, "OnBackClick", backFrom, {{0, 0.5f}, {40, 0}, {240, 104}, {0, 0.5f}},
               play_screen::kGrey, "BACK", 44);
    // Hidden only after its children are made; the menu shows the panel when it is wanted.
    panel.Object().SetActive(false);
    return panel.Object();
}

}  // namespace scenes::main_menu
