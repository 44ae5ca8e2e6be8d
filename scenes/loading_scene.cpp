#include "scenes/loading_scene.h"

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input.h"
#include "game/level/key_actions.h"
#include "game/menus/loading.h"
#include "scenes/loading_pictures.h"
#include "scenes/play_screen_parts.h"
#include "scenes/run_services.h"

namespace scenes {

namespace {

using namespace play_screen;

constexpr engine::UiColor kBackground{0.05f, 0.09f, 0.15f, 1.0f};
constexpr engine::UiColor kRoad{0.18f, 0.2f, 0.24f, 1.0f};
constexpr engine::UiColor kRoadEdge{0.36f, 0.4f, 0.46f, 1.0f};
constexpr engine::UiColor kLaneMark{0.92f, 0.92f, 0.86f, 0.9f};
constexpr engine::UiColor kRoadDone{1.0f, 0.78f, 0.18f, 0.45f};  // the road behind the bus

// The consent card sits in the middle; no banner stands on the screen before consent.
constexpr engine::UiVec2 kConsentCard{1320, 760};
// The loading bar, just above the middle of the screen: above the big banner's top (500
// units from the bottom) and clear of the standing banner at the top.
constexpr engine::UiVec2 kBarSize{1300, 56};
constexpr float kBarY = 10.0f;
constexpr engine::UiVec2 kBusSize{240, 120};
constexpr float kBusStartX = -560.0f, kBusEndX = 560.0f;  // the bus's middle, from the bar's
constexpr float kBusSeconds = 5.0f;                        // about as long as the counter runs

struct LoadingWidgets {
    engine::GameObject* privacyPanel = nullptr;
    engine::GameObject* loadingPanel = nullptr;
    engine::Button* accept = nullptr;
    engine::Button* privacyLink = nullptr;
    engine::GameObject* privacyLinkMessage = nullptr;
    engine::Text* percentage = nullptr;
    engine::RectTransform* bus = nullptr;
    engine::Image* fill = nullptr;
};

void BuildPrivacyPanel(engine::World& world, engine::GameObject& root, LoadingWidgets& w) {
    engine::RectTransform& panel = engine::CreateUiObject(world, "PrivacyPanel", root);
    panel.StretchToParent();
    panel.Object().AddComponent<engine::Image>().color = kBackdropColour;
    engine::RectTransform& card = Plate(world, "PrivacyCard", panel.Object(), {{0.5f, 0.5f}, {0, 0}, kConsentCard}, kCardColour);
    engine::RectTransform& title =
        Rect(world, "PrivacyTitle", card.Object(), {{0.5f, 1.0f}, {0, -40}, {kConsentCard.x - 120, 110}, {0.5f, 1.0f}});
    Label(world, "PrivacyTitleText", title.Object(), "Before you drive", 80, engine::TextAnchor::MiddleCenter, kAccent).bold =
        true;
    engine::RectTransform& body =
        Rect(world, "PrivacyBody", card.Object(), {{0.5f, 1.0f}, {0, -175}, {kConsentCard.x - 160, 330}, {0.5f, 1.0f}});
    Label(world, "PrivacyText", body.Object(),
          "Busline is free to play because it shows ads. To choose them, we and our ad partners may use "
          "information from your device.\n\nPlease read our privacy policy. Tap ACCEPT to agree and start driving.",
          44, engine::TextAnchor::UpperCenter);
    w.privacyLink = &MakeButton(world, "OnPrivacyPolicyButtonClick", card.Object(), {{0.5f, 0.0f}, {-290, 130}, {520, 150}},
                                kBlue, "PRIVACY POLICY", 50);
    w.accept = &MakeButton(world, "OnPrivacyPolicyAcceptButtonClick", card.Object(), {{0.5f, 0.0f}, {290, 130}, {520, 150}},
                           kGreen, "ACCEPT", 60);
    // Between the text and the buttons: said when the policy's link could not be opened.
    engine::RectTransform& failed =
        Rect(world, "PrivacyLinkMessage", card.Object(), {{0.5f, 0.0f}, {0, 230}, {kConsentCard.x - 160, 46}});
    Label(world, "PrivacyLinkMessageText", failed.Object(), "No web browser could be started to show the policy.", 36,
          engine::TextAnchor::MiddleCenter, {1.0f, 0.55f, 0.45f, 1.0f});
    failed.Object().SetActive(false);
    w.privacyLinkMessage = &failed.Object();
    panel.Object().SetActive(false);  // the controller shows it when the answer is still missing
    w.privacyPanel = &panel.Object();
}

void BuildLoadingBar(engine::World& world, engine::GameObject& panel, LoadingWidgets& w) {
    engine::RectTransform& edge =
        Plate(world, "LoadingBarEdge", panel, {{0.5f, 0.5f}, {0, kBarY}, {kBarSize.x + 16, kBarSize.y + 16}}, kRoadEdge);
    engine::RectTransform& bar = Plate(world, "LoadingBar", edge.Object(), {{0.5f, 0.5f}, {0, 0}, kBarSize}, kRoad);
    // The part already driven, growing from the left with the counter; the dashes lie on it.
    engine::RectTransform& done = Plate(world, "LoadingBarFill", bar.Object(), {{0.5f, 0.5f}, {0, 0}, kBarSize}, kRoadDone);
    w.fill = done.Object().GetComponent<engine::Image>();
    w.fill->type = engine::Image::Type::Filled;
    w.fill->SetFillAmount(0.0f);
    // Dashes down the middle of the road.
    constexpr int kDashes = 13;
    for (int i = 0; i < kDashes; ++i) {
        const float x = (static_cast<float>(i) - (kDashes - 1) / 2.0f) * 96.0f;
        Plate(world, "LaneMark", bar.Object(), {{0.5f, 0.5f}, {x, 0}, {48, 8}}, kLaneMark);
    }
    // The bus drives along the top of the road: its wheels (the picture's lowest eighth) on the bar.
    engine::RectTransform& bus = Plate(world, "BusIcon", bar.Object(),
                                       {{0.5f, 0.5f}, {kBusStartX, kBarSize.y / 2 + kBusSize.y / 2 - 8}, kBusSize},
                                       engine::UiColor::White(), LoadingBusPicture());
    w.bus = &bus;
}

void BuildLoadingPanel(engine::World& world, engine::GameObject& root, LoadingWidgets& w) {
    engine::RectTransform& panel = engine::CreateUiObject(world, "LoadingPanel", root);
    panel.StretchToParent();
    engine::RectTransform& title = Rect(world, "GameTitle", panel.Object(), {{0.5f, 0.5f}, {0, 320}, {1500, 200}});
    Label(world, "GameTitleText", title.Object(), "BUSLINE", 190, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    engine::RectTransform& subtitle = Rect(world, "GameSubtitle", panel.Object(), {{0.5f, 0.5f}, {0, 185}, {1500, 60}});
    Label(world, "GameSubtitleText", subtitle.Object(), "Countryside, snow and city routes", 46);
    BuildLoadingBar(world, panel.Object(), w);
    engine::RectTransform& percent = Rect(world, "LoadingPercentage", panel.Object(), {{0.5f, 0.5f}, {0, -110}, {400, 90}});
    engine::Text& text = Label(world, "LoadingPercentageText", percent.Object(), "", 68);
    text.bold = true;
    w.percentage = &text;
    // Right of the big banner, which stands in the bottom-left corner once loading has begun.
    engine::RectTransform& tip = Rect(world, "LoadingTip", panel.Object(), {{0.5f, 0.0f}, {330, 150}, {1100, 70}});
    Label(world, "LoadingTipText", tip.Object(), "Tip: stop inside the bay, then open the doors", 42,
          engine::TextAnchor::MiddleCenter, engine::UiColor{0.75f, 0.8f, 0.88f, 1.0f});
    panel.Object().SetActive(false);
    w.loadingPanel = &panel.Object();
}

}  // namespace

void BuildLoadingScene(engine::World& world) {
    BuildRunServices(world);

    engine::Canvas& canvas = engine::CreateCanvas(world, "LoadingCanvas");
    canvas.Object().AddComponent<engine::UiInput>();
    engine::GameObject& root = canvas.Object();
    engine::RectTransform& background = engine::CreateUiObject(world, "Background", root);
    background.StretchToParent();
    background.Object().AddComponent<engine::Image>().color = kBackground;

    LoadingWidgets w;
    BuildLoadingPanel(world, root, w);
    BuildPrivacyPanel(world, root, w);

    auto& loading = world.CreateObject("Loading").AddComponent<game::Loading>();
    loading.PrivacyPanel = engine::RefTo(w.privacyPanel);
    loading.LoadingPanel = engine::RefTo(w.loadingPanel);
    loading.LoadingPercentageText = engine::RefTo(w.percentage);
    loading.BusIcon = engine::RefTo(w.bus);
    loading.BusEndPos = kBusEndX;
    loading.BusSpeed = kBusSeconds;
    loading.LoadingBarFill = engine::RefTo(w.fill);
    loading.PrivacyLinkMessage = engine::RefTo(w.privacyLinkMessage);
    loading.LoadingValue = 0.0f;
    game::BindLoadingButton(*w.accept, loading, "OnPrivacyPolicyAcceptButtonClick");
    game::BindLoadingButton(*w.privacyLink, loading, "OnPrivacyPolicyButtonClick");

    // Enter accepts, as the consent screen's default button; a hidden button takes no click.
    auto& keys = root.AddComponent<game::KeyActions>();
    const engine::Ref<engine::Button> accept = engine::RefTo(w.accept);
    keys.bindings.push_back({engine::Key::Enter, [accept] {
                                 if (engine::Button* b = accept.Get()) b->Click();
                             },
                             {}});
}

}  // namespace scenes
