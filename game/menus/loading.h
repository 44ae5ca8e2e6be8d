#pragma once
// The first scene's controller: the privacy consent until the player has accepted the policy,
// then the loading screen (a counter from 0 % to 99 % while the bus picture crosses the bar,
// the banners asked for three seconds in, a five-second hold) and the "MainMenu" scene.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Loading : public engine::Component {
public:
    // The scene the loading screen ends in.
    static constexpr const char* kNextScene = "MainMenu";
    // The stored answer that means accepted; any other value asks again.
    static constexpr const char* kAccepted = "Yes";

    // Set in the scene.
    engine::Ref<engine::GameObject> LoadingPanel;
    engine::Ref<engine::GameObject> PrivacyPanel;
    engine::Ref<engine::Text> LoadingPercentageText;
    float LoadingValue = 0.0f;  // 0..1, advanced by the loading sequence
    engine::Ref<engine::RectTransform> BusIcon;
    float BusEndPos = 0.0f;  // anchored x where the bus picture ends its move, canvas units
    float BusSpeed = 1.0f;   // seconds of that move
    engine::Ref<engine::Image> LoadingBarFill;  // optional: the bar's filled part, follows LoadingValue
    // Optional: shown for a few seconds when the privacy policy's link could not be opened.
    engine::Ref<engine::GameObject> PrivacyLinkMessage;
    static constexpr float kLinkMessageSeconds = 4.0f;

    Loading();

    // The consent screen's accept button: stores "Yes", starts the loading screen.
    void OnPrivacyPolicyAcceptButtonClick();
    // The consent screen's link: opens the privacy policy; the consent screen stays.
    void OnPrivacyPolicyButtonClick();
    // The standing banner and the big banner of the ad service (a delayed call, 3 s in).
    void ShowAds();
    // Whether the loading sequence has begun.
    bool IsLoading() const { return loading_; }
    // Hides PrivacyLinkMessage (a delayed call).
    void HidePrivacyLinkMessage();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;

private:
    engine::Routine LoadingMain();
    void StartLoading();
    void ShowBarFill();

    bool startOnEnable_ = false;
    bool loading_ = false;
    uint64_t linkFailuresSeen_ = 0;  // the platform's count of links not opened, as last seen
};

// Adds a click entry named `handler` to `button`, calling that handler of `loading` (held weakly).
// Handlers: "OnPrivacyPolicyAcceptButtonClick", "OnPrivacyPolicyButtonClick". An unknown name logs
// one line, binds nothing and returns false.
bool BindLoadingButton(engine::Button& button, Loading& loading, const std::string& handler);

}  // namespace game
