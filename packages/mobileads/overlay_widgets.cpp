/*
 * Builds the pieces of the SDK's overlay as engine UI objects: a canvas first, then boxes and
 * labels parented under it or under each other. The returned references point at components owned
 * by their game objects.
 */
#include "packages/mobileads/overlay_widgets.h"

#include "engine/ui/ui_factory.h"

namespace mobileads {

engine::Canvas& CreateAdCanvas(engine::World& world, std::string name, int sortOrder) {
    engine::Canvas& canvas = engine::CreateCanvas(world, std::move(name));
    canvas.sortOrder = sortOrder;
    world.DontDestroyOnLoad(canvas.Object());
    return canvas;
}

engine::Image& AddBox(engine::GameObject& parent, std::string name, engine::UiVec2 anchor, engine::UiVec2 offset,
                      engine::UiVec2 size, engine::UiColor color) {
    engine::RectTransform& rect = engine::CreateUiObject(parent.GetWorld(), std::move(name), parent);
    // Both anchors are the same point, so sizeDelta is the full size. With anchor and pivot at {1,
    // 1} and no offset, the box sits inside its parent's top right corner.
    rect.SetAnchors(anchor, anchor);
    rect.pivot = anchor;
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
    engine::Image& image = rect.Object().AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Text& AddLabel(engine::GameObject& parent, std::string name, std::string text, float fontSize,
                       float offsetY, float height, engine::UiColor color, bool bold) {
    engine::RectTransform& rect = engine::CreateUiObject(parent.GetWorld(), std::move(name), parent);
    // The anchors span the parent's whole width, so a sizeDelta of 0 across means exactly as wide
    // as the parent.
    rect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect.anchoredPosition = {0.0f, offsetY};
    rect.sizeDelta = {0.0f, height};
    engine::Text& label = rect.Object().AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.wrap = false;
    label.color = color;
    label.bold = bold;
    label.raycastTarget = false;
    return label;
}

}  // namespace mobileads
