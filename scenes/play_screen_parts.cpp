/*
 * Creates the rects, images, labels and buttons from which the play screen is put together, and
 * draws its round textures in code. The helpers build on each other: Plate adds an image to a
 * Rect, MakeButton adds a Button and a Label to a Plate, and Card adds a title to a Plate. Callers
 * receive references to the objects made and may style them further. The textures are computed
 * from a coverage function on first use and then shared, so changing one changes it for all its
 * users.
 */
#include "scenes/play_screen_parts.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace scenes::play_screen {
namespace {

using engine::UiVec2;

// A square texture whose alpha is coverage(x, y), x and y in −1..1 (y up); 1/size is one texel.
std::shared_ptr<engine::Texture> Coverage(int size, const std::function<float(float, float, float)>& coverage) {
    // The texels are white and clear; only alpha is written below, so the colour of the image
    // using the texture decides how it looks.
    engine::ImageData image = engine::ImageData::Solid(size, size, 255, 255, 255, 0);
    // The range -1 to 1 is 2 wide, so a texel measures 2 / size: 0.015625 for a size of 128.
    const float texel = 2.0f / static_cast<float>(size);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Samples at texel centres. With a size of 128, column 0 gives x = -0.9921875 and row
            // 0 gives y = 0.9921875, the top, as rows run downwards while y points up.
            const float x = (static_cast<float>(column) + 0.5f) * texel - 1.0f;
            const float y = 1.0f - (static_cast<float>(row) + 0.5f) * texel;
            const float a = std::clamp(coverage(x, y, texel), 0.0f, 1.0f);
            image.rgba[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(column)) * 4u + 3u] =
                engine::ChannelByte(a);
        }
    }
    auto texture = engine::Texture::Create(std::move(image));
    texture->linearFilter = true;
    return texture;
}

// 1 inside a band of radii, fading over one texel at each edge.
float Band(float radius, float inner, float outer, float texel) {
    // The nearer edge decides. At an edge the value is 0.5, half a texel inside it is 1 and half a
    // texel outside it is 0; further away it leaves the range 0 to 1, and Coverage clamps the
    // final result.
    return std::min((radius - inner) / texel + 0.5f, (outer - radius) / texel + 0.5f);
}

}  // namespace

engine::RectTransform& Rect(engine::World& world, const std::string& name, engine::GameObject& parent, Place place) {
    engine::RectTransform& rect = engine::CreateUiObject(world, name, parent);
    // With both anchors at one point the rect does not stretch with its parent, so sizeDelta is
    // its actual size.
    rect.SetAnchors(place.anchor, place.anchor);
    rect.pivot = place.pivot;
    rect.anchoredPosition = place.position;
    rect.sizeDelta = place.size;
    return rect;
}

engine::RectTransform& Plate(engine::World& world, const std::string& name, engine::GameObject& parent, Place place,
                             engine::UiColor colour, std::shared_ptr<engine::Texture> texture) {
    engine::RectTransform& rect = Rect(world, name, parent, place);
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.color = colour;
    image.texture = std::move(texture);
    return rect;
}

engine::Text& Label(engine::World& world, const std::string& name, engine::GameObject& parent, const std::string& text,
                    float fontSize, engine::TextAnchor alignment, engine::UiColor colour) {
    engine::RectTransform& rect = engine::CreateUiObject(world, name, parent);
    rect.StretchToParent();
    auto& label = rect.Object().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = colour;
    // Lets taps pass to what lies under the text; otherwise a caption would take them from its
    // button.
    label.raycastTarget = false;
    return label;
}

engine::Button& MakeButton(engine::World& world, const std::string& name, engine::GameObject& parent, Place place,
                           engine::UiColor colour, const std::string& caption, float fontSize,
                           std::shared_ptr<engine::Texture> texture) {
    engine::RectTransform& rect = Plate(world, name, parent, place, colour, std::move(texture));
    auto& button = rect.Object().AddComponent<engine::Button>();
    // Plate has just put the Image on this same object, so the lookup finds the graphic the button
    // is to tint.
    button.SetTargetGraphic(rect.Object().GetComponent<engine::Image>());
    if (!caption.empty()) Label(world, name + "Label", rect.Object(), caption, fontSize).bold = true;
    return button;
}

engine::GameObject& Glow(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::RectTransform& rect = engine::CreateUiObject(world, name, parent);
    rect.StretchToParent();
    // On a stretched rect sizeDelta is added to the parent's size, here 16 in each direction. It
    // has to follow StretchToParent, which sets up the rect.
    rect.sizeDelta = {16, 16};
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.color = kGlow;
    image.texture = RingTexture();
    image.raycastTarget = false;  // the button under it takes the tap
    rect.Object().SetActive(false);
    return rect.Object();
}

engine::GameObject& ModalPanel(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::RectTransform& rect = engine::CreateUiObject(world, name, parent);
    rect.StretchToParent();
    rect.Object().AddComponent<engine::Image>().color = kBackdropColour;  // a raycast target
    // Children added later stay hidden with the panel until it is activated, whatever their own
    // state.
    rect.Object().SetActive(false);
    return rect.Object();
}

// The end panels show the big banner, a 300×250 dp rectangle (600×500 canvas units) in the
// bottom-left corner: the cards stand right of it.
constexpr float kCardOffsetX = 300.0f;

engine::RectTransform& Card(engine::World& world, const std::string& name, engine::GameObject& parent, UiVec2 size,
                            const std::string& title) {
    // Shifted right by kCardOffsetX from the parent's middle. On a canvas 1920 wide, a card of
    // 1240 starts at 960 + 300 - 620 = 640, clear of a banner 600 wide.
    engine::RectTransform& card = Plate(world, name, parent, {{0.5f, 0.5f}, {kCardOffsetX, 0}, size}, kCardColour);
    // The title takes the strip from 30 to 140 below the card's top, with 30 free at each side, so
    // a card's content should start lower than 140.
    engine::RectTransform& titleRect = Rect(world, name + "Title", card.Object(),
                                            {{0.5f, 1.0f}, {0, -30}, {size.x - 60, 110}, {0.5f, 1.0f}});
    Label(world, name + "TitleText", titleRect.Object(), title, 76, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    return card;
}

engine::RectTransform& MirrorReference(engine::World& world, const std::string& name, engine::GameObject& parent,
                                       const engine::RectTransform& widget) {
    engine::RectTransform& rect = engine::CreateUiObject(world, name, parent);
    // The x anchors swap roles as they flip, which keeps the minimum below the maximum: 0.7 to 1.0
    // becomes 0.0 to 0.3. A pivot of 1 becomes 0 and a position of -50 becomes 50; y stays as it
    // is. The values are copied once, so later moves of `widget` are not followed.
    rect.SetAnchors({1.0f - widget.anchorMax.x, widget.anchorMin.y}, {1.0f - widget.anchorMin.x, widget.anchorMax.y});
    rect.pivot = {1.0f - widget.pivot.x, widget.pivot.y};
    rect.anchoredPosition = {-widget.anchoredPosition.x, widget.anchoredPosition.y};
    rect.sizeDelta = widget.sizeDelta;
    return rect;
}

std::shared_ptr<engine::Texture> DiscTexture() {
    static const auto texture =
        Coverage(128, [](float x, float y, float texel) { return Band(std::hypot(x, y), -1.0f, 1.0f - texel, texel); });
    return texture;
}

std::shared_ptr<engine::Texture> RingTexture() {
    static const auto texture =
        Coverage(128, [](float x, float y, float texel) { return Band(std::hypot(x, y), 0.8f, 1.0f - texel, texel); });
    return texture;
}

std::shared_ptr<engine::Texture> WheelTexture() {
    static const auto texture = Coverage(256, [](float x, float y, float texel) {
        const float r = std::hypot(x, y);
        // Joins the rim, from 0.74 outwards, with the solid hub of radius 0.24 by taking the
        // larger coverage.
        float a = std::max(Band(r, 0.74f, 1.0f - texel, texel), Band(r, -1.0f, 0.24f, texel));
        // Spokes to the left, the right and down: the wheel's turn shows at a glance.
        if (r < 0.8f) {
            // The spokes are hard-edged bars 0.18 thick. The limit of 0.8 lets them run into the
            // rim, which begins at 0.74, so no gap shows at the joint.
            const float across = std::abs(y) < 0.09f ? 1.0f : 0.0f;
            const float down = (std::abs(x) < 0.09f && y < 0.0f) ? 1.0f : 0.0f;
            a = std::max({a, across, down});
        }
        // A mark at the top of the rim.
        if (r > 0.7f && std::abs(x) < 0.07f && y > 0.0f) a *= 0.35f;
        return a;
    });
    return texture;
}

}  // namespace scenes::play_screen
