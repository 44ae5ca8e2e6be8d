#pragma once
// The house promotion shown full screen over the menu: a picture of another game of ours with a
// close button that appears after a countdown. Filled from the promotion list of CPManager.
// States: hidden, not loaded → (the manager's picture is ready) loaded → (ShowAd) showing with
// the countdown → closeable → (close or a press on the picture) hidden, the next entry loading.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class CPInterstitialAd : public engine::Component {
public:
    bool UseCountdownToCloseAd = true;
    float CountdownTime = 3.0f;  // seconds before the close button shows
    engine::Ref<engine::Image> BgImage;
    engine::Ref<engine::GameObject> AdHolder;
    engine::Ref<engine::Image> AdImage;
    engine::Ref<engine::Button> AdBtn;
    engine::Ref<engine::Button> AdCloseBtn;
    engine::Ref<engine::GameObject> CloseIcon;
    engine::Ref<engine::GameObject> CountdownText;
    std::string AdStoreLink;
    bool IsAdCloseableNow = false;
    bool IsAdLoaded = false;

    // True while a promotion picture is in place and the view is not showing. O(1).
    bool CanShowAd() const { return IsAdLoaded; }
    // Shows the view over the menu (nothing when no picture is in place).
    void ShowAd();
    // A press on the picture: opens the promoted app's store page and loads the next entry.
    void OnAdClick();
    // A press on the close button: once the countdown is over, hides the view and loads the
    // next entry; before that, nothing.
    void OnAdClose();
    // Back to hidden and not loaded.
    void BeforeAdLoadSetup();
    // Timed sequence: waits (tested once per frame) for the manager's picture and puts it in place.
    engine::Routine CheckForInterstitialAdCo();
    // Timed sequence: counts CountdownTime down in seconds of real time, then shows the close icon.
    engine::Routine CountdownCo();

    // True while the countdown runs.
    bool IsCountingDown() const { return static_cast<bool>(countdown_); }

protected:
    void OnStarted() override;

private:
    void RestartCheck();

    engine::RoutineHandle countdown_;  // none while no countdown runs
    engine::RoutineHandle check_;
};

}  // namespace game
