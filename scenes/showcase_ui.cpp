/*
 * Builds the showcase's screen layer under one canvas, as a tree of rectangles with images and
 * texts on them. Box and Label make the repeated parts, and BuildShowcaseUi hangs them on the
 * canvas and joins them with two callbacks. A click on the play button switches the information
 * panel on or off. A move of the slider rewrites the caption and sets the far plane of the cameras
 * in the world. The callbacks hold pointers or references to objects made here, so those objects
 * are built before the controls that use them.
 */
#include "scenes/showcase_ui.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input.h"
#include "game/ui/ui_action_manager.h"
#include "game/ui/ui_slide_in.h"

namespace scenes {
namespace {

using engine::RectTransform;
using engine::UiColor;
using engine::UiVec2;

// Both anchors and the pivot take the same point, so position is the offset from that point of the
// parent to the same point of the box. With anchor {1, 1} and position {-40, -40} the box's top
// right corner lies 40 units in from the parent's. As the two anchors coincide, sizeDelta is the
// plain size.
RectTransform& Box(engine::World& world, const char* name, engine::GameObject& parent, UiVec2 anchor, UiVec2 position,
                   UiVec2 size, UiColor colour) {
    RectTransform& rect = engine::CreateUiObject(world, name, parent);
    rect.SetAnchors(anchor, anchor);
    rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    rect.Object().AddComponent<engine::Image>().color = colour;
    return rect;
}

// The text fills its parent, so alignment places it within the plate. It is no raycast target, so
// a press on the words is left to the image beneath; the play button depends on this.
engine::Text& Label(engine::World& world, const char* name, engine::GameObject& parent, const std::string& text,
                    float size, engine::TextAnchor alignment, UiColor colour = UiColor::White()) {
    RectTransform& rect = engine::CreateUiObject(world, name, parent);
    rect.StretchToParent();
    auto& label = rect.Object().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = alignment;
    label.color = colour;
    label.raycastTarget = false;
    return label;
}

}  // namespace

void BuildShowcaseUi(engine::World& world) {
    engine::Canvas& canvas = engine::CreateCanvas(world, "ShowcaseCanvas");
    canvas.Object().AddComponent<engine::UiInput>();
    engine::GameObject& root = canvas.Object();

    RectTransform& title = Box(world, "TitlePlate", root, {0, 1}, {40, -40}, {520, 120}, {0.05f, 0.08f, 0.12f, 0.72f});
    Label(world, "Title", title.Object(), "BUSLINE", 78, engine::TextAnchor::MiddleCenter, {1.0f, 0.78f, 0.18f, 1}).bold = true;

    RectTransform& coins = Box(world, "CoinsPlate", root, {1, 1}, {-40, -40}, {300, 96}, {0.05f, 0.08f, 0.12f, 0.72f});
    Label(world, "Coins", coins.Object(), "100 coins", 44, engine::TextAnchor::MiddleCenter);

    // A panel that slides in from the right, opened by the play button.
    RectTransform& panel = Box(world, "InfoPanel", root, {0.5f, 0.5f}, {0, 40}, {760, 300}, {0.07f, 0.1f, 0.16f, 0.86f});
    // The panel starts closed, and the first click on the play button opens it.
    panel.Object().SetActive(false);
    Label(world, "InfoText", panel.Object(), "City line 1\nEight stops before the time runs out.", 42,
          engine::TextAnchor::MiddleCenter);
    auto& slide = panel.Object().AddComponent<game::UI_SlideIn>();
    slide.slideType = game::SlideType::FromRight;
    slide.smooth = 0.25f;

    RectTransform& play = Box(world, "PlayButton", root, {0.5f, 0}, {0, 150}, {420, 130}, {0.13f, 0.62f, 0.28f, 1});
    Label(world, "PlayLabel", play.Object(), "PLAY", 64, engine::TextAnchor::MiddleCenter).bold = true;
    play.Object().AddComponent<game::UIActionManager>().actionType = game::ActionType::SHAKESCALE;
    auto& button = play.Object().AddComponent<engine::Button>();
    button.SetTargetGraphic(play.Object().GetComponent<engine::Image>());
    // The callback keeps a plain pointer, so the panel must live as long as the button can be
    // clicked. Both hang under the same canvas.
    engine::GameObject* panelObject = &panel.Object();
    button.AddClick("OnPlayClick", "", [panelObject] { panelObject->SetActive(!panelObject->ActiveSelf()); });

    // The far drawing distance of the cameras, 100..400 m.
    RectTransform& track = Box(world, "DistanceSlider", root, {0, 0}, {60, 60}, {560, 28}, {0.2f, 0.22f, 0.26f, 0.9f});
    RectTransform& fillArea = engine::CreateUiObject(world, "FillArea", track.Object());
    fillArea.StretchToParent();
    RectTransform& fill = Box(world, "Fill", fillArea.Object(), {0, 0}, {0, 0}, {0, 0}, {1.0f, 0.78f, 0.18f, 1});
    RectTransform& handleArea = engine::CreateUiObject(world, "HandleArea", track.Object());
    handleArea.StretchToParent();
    RectTransform& handle = Box(world, "Handle", handleArea.Object(), {0, 0.5f}, {0, 0}, {44, 56}, UiColor::White());
    RectTransform& caption = engine::CreateUiObject(world, "DistanceCaption", track.Object());
    // The anchors span the track's top edge, so a width of 0 in sizeDelta means exactly as wide as
    // the track. With the pivot at the bottom left, the caption starts 12 units above the track
    // and is 50 high.
    caption.SetAnchors({0, 1}, {1, 1});
    caption.pivot = {0, 0};
    caption.anchoredPosition = {0, 12};
    caption.sizeDelta = {0, 50};
    auto& captionText = caption.Object().AddComponent<engine::Text>();
    captionText.fontSize = 34;
    captionText.raycastTarget = false;
    auto& slider = track.Object().AddComponent<engine::Slider>();
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    slider.SetRange(100, 400);
    slider.SetWholeNumbers(true);
    engine::World* w = &world;
    engine::Ref<engine::Text> captionRef = engine::RefTo(&captionText);
    // The caption is looked up through its reference at each change and skipped if it is gone,
    // while the world is held by plain pointer and must outlive the slider. The objects are walked
    // anew each time, so a camera added later gets the distance at the next change. A value of 250
    // gives "Draw distance 250 m" and a farClip of 250.
    slider.AddChange([w, captionRef](float metres) {
        if (auto* text = captionRef.Get())
            text->text = "Draw distance " + std::to_string(static_cast<int>(std::lround(metres))) + " m";
        for (const auto& o : w->Objects())
            if (auto* camera = o->GetComponent<engine::Camera>()) camera->farClip = metres;
    });
    // This comes last because the caption has no text until the change callback writes it, and
    // because 400 is the upper end of the range set above.
    slider.SetValue(400);
}

}  // namespace scenes
