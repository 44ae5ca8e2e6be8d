#pragma once
// The house promotion shown full screen over the menu: a picture of another game of ours with a
// close button that appears after a countdown. Filled from the promotion list of CPManager.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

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
    // Shows the view over the menu.
    void ShowAd();
};

}  // namespace game
