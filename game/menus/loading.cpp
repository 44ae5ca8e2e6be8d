/*
 * Takes the player from the consent question to the next scene. OnCreated reads the stored answer:
 * if accepted, OnEnabled starts the loading sequence, otherwise the accept button does. Both go
 * through StartLoading, which lets LoadingMain run once; that routine moves the counter, bar and
 * bus picture, then loads the scene. Separately, OnUpdate watches the platform's count of failed
 * links and shows a short message when it changes.
 */
#include "game/menus/loading.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "packages/tween/tween_ops.h"

namespace game {

Loading::Loading() {
    // Invoke finds a delayed call by these names, so they must match the strings passed to it
    // below.
    Expose("ShowAds", &Loading::ShowAds);
    Expose("HidePrivacyLinkMessage", &Loading::HidePrivacyLinkMessage);
}

void Loading::OnCreated() {
    GetWorld().SetTimeScale(1.0f);
    // Failures counted before this scene are taken as already seen, so they raise no message here.
    if (const engine::Platform* platform = GetWorld().Service<engine::Platform>()) linkFailuresSeen_ = platform->LinkFailures();
    const engine::KeyValueStore* store = GetWorld().Service<engine::KeyValueStore>();
    // A missing store reads as "No", so the player is asked.
    const std::string answer = store ? store->GetString(GameUtils::PRIVACY_ACCEPTED, "No") : "No";
    if (answer == kAccepted) {
        startOnEnable_ = true;  // a sequence needs its component enabled, which comes next
        return;
    }
    if (engine::GameObject* privacy = PrivacyPanel.Get()) privacy->SetActive(true);
    if (engine::GameObject* loadingPanel = LoadingPanel.Get()) loadingPanel->SetActive(false);
}

void Loading::OnEnabled() {
    if (!startOnEnable_) return;
    // Cleared first, so disabling and enabling the component again does not ask for another start.
    startOnEnable_ = false;
    StartLoading();
}

void Loading::OnUpdate() {
    // The policy's link could not be opened (no browser started, or it gave up): said on the card.
    const engine::Platform* platform = GetWorld().Service<engine::Platform>();
    if (!platform || platform->LinkFailures() == linkFailuresSeen_) return;
    linkFailuresSeen_ = platform->LinkFailures();
    if (engine::GameObject* message = PrivacyLinkMessage.Get()) {
        message->SetActive(true);
        // Drops the hide still pending from an earlier failure. With failures at 0 s and 3 s the
        // message stays until 7 s; the old call would have hidden it at 4 s.
        CancelInvoke("HidePrivacyLinkMessage");
        Invoke("HidePrivacyLinkMessage", kLinkMessageSeconds);
    }
}

void Loading::HidePrivacyLinkMessage() {
    if (engine::GameObject* message = PrivacyLinkMessage.Get()) message->SetActive(false);
}

void Loading::StartLoading() {
    if (loading_) return;  // a second accept (a double tap) starts no second sequence
    loading_ = true;
    StartRoutine(LoadingMain());
}

void Loading::OnPrivacyPolicyAcceptButtonClick() {
    // Without a store the answer is not kept, but loading still starts.
    if (engine::KeyValueStore* store = GetWorld().Service<engine::KeyValueStore>())
        store->SetString(GameUtils::PRIVACY_ACCEPTED, kAccepted);
    if (engine::GameObject* privacy = PrivacyPanel.Get()) privacy->SetActive(false);
    StartLoading();
}

void Loading::OnPrivacyPolicyButtonClick() {
    if (GameManager* manager = GameManager::Instance()) manager->OpenPrivacyPolicy();
}

void Loading::ShowAds() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner_Admob(0);
        ads->ShowBigBanner();
    }
}

engine::Routine Loading::LoadingMain() {
    // Runs on its own timer beside the loop below, so the ads are asked for while the counter is
    // still moving.
    Invoke("ShowAds", 3.0f);
    if (engine::GameObject* loadingPanel = LoadingPanel.Get()) loadingPanel->SetActive(true);
    if (engine::GameObject* privacy = PrivacyPanel.Get()) privacy->SetActive(false);
    if (engine::RectTransform* bus = BusIcon.Get()) {
        // The tween can outlive the picture, so its callbacks hold this weak reference and check
        // it on every use instead of keeping the raw pointer.
        const engine::Ref<engine::RectTransform> ref = BusIcon;
        // The end point reuses the current height, so the picture moves only sideways.
        const float y = bus->anchoredPosition.y;
        tween::DOVector(
            GetWorld(), bus, [ref] { return static_cast<bool>(ref); },
            [ref] {
                const engine::RectTransform* r = ref.Get();
                return r ? engine::Vec3{r->anchoredPosition.x, r->anchoredPosition.y, 0} : engine::Vec3{};
            },
            [ref](engine::Vec3 v) {
                if (engine::RectTransform* r = ref.Get()) r->anchoredPosition = {v.x, v.y};
            },
            engine::Vec3{BusEndPos, y, 0}, BusSpeed, /*snapping=*/true);
    }
    ShowBarFill();
    // Rounding in single precision leaves the sum just under 1 after fifty additions, so a
    // fifty-first pass runs and shows 99%; exact steps would stop after 98%. At 0.1 s a pass the
    // count takes about 5.1 s.
    while (LoadingValue < 1.0f) {
        const float percent = LoadingValue * 100.0f;  // single precision, as the counter always was
        if (engine::Text* text = LoadingPercentageText.Get())
            text->text = std::to_string(static_cast<int>(std::floor(percent))) + "%";
        LoadingValue += 0.02f;
        // Drawn after the addition, so the bar is one step ahead of the text: 0.02 filled while
        // the text says 0%.
        ShowBarFill();
        co_await engine::WaitSeconds(0.1f);
    }
    co_await engine::WaitSeconds(5.0f);
    GetWorld().LoadScene(kNextScene);
}

void Loading::ShowBarFill() {
    if (engine::Image* fill = LoadingBarFill.Get()) fill->SetFillAmount(LoadingValue);
}

namespace {

struct LoadingHandler {
    std::string_view name;
    void (Loading::*handler)();
};

constexpr LoadingHandler kLoadingHandlers[] = {
    {"OnPrivacyPolicyAcceptButtonClick", &Loading::OnPrivacyPolicyAcceptButtonClick},
    {"OnPrivacyPolicyButtonClick", &Loading::OnPrivacyPolicyButtonClick},
};

}  // namespace

bool BindLoadingButton(engine::Button& button, Loading& loading, const std::string& handler) {
    for (const LoadingHandler& entry : kLoadingHandlers) {
        if (entry.name != handler) continue;
        // The button may outlive the controller; a click after that finds the reference empty and
        // does nothing.
        const engine::Ref<Loading> target = engine::RefTo(&loading);
        const auto method = entry.handler;
        button.AddClick(handler, "", [target, method] {
            if (Loading* l = target.Get()) (l->*method)();
        });
        return true;
    }
    engine::Log("loading: no handler '" + handler + "' to bind");
    return false;
}

}  // namespace game
