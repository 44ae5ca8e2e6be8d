#pragma once
// One promotion banner button in a menu: hidden until the promotion list has entries of its
// shape and the chosen entry's picture has arrived; a press opens the promoted app's store page
// and hides the banner for the rest of the scene visit.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/crosspromo/banner_ad_type.h"
#include "packages/net/xml_document.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class CPBannerAd : public engine::Component {
public:
    BannerAdType bannerAdType = BannerAdType::Icon;  // set in the scene
    engine::Ref<engine::Button> MyAdBtn;             // set in the scene; its object carries the picture
    engine::Ref<engine::GameObject> AdBtnObj;
    engine::Ref<engine::Image> AdImage;
    std::string AdStoreLink;

    // Takes the entry's store link and starts downloading its picture.
    void SetupAd(net::XmlNode entry);
    // Opens the store page and hides the banner for the rest of the visit.
    void OnAdClick();
    // Timed sequences: wait (tested once per frame) for the section of this banner's shape,
    // then set up a random entry of it.
    engine::Routine CheckForBannerIconAdCo();
    engine::Routine CheckForBannerRectAdCo();
    // Timed sequence: the picture's download; shows the banner when it arrives.
    engine::Routine DownloadBannerAdImageCo(std::string imagelink);

protected:
    void OnStarted() override;

private:
    void SetupRandomEntry(const std::vector<net::XmlNode>& entries);
};

}  // namespace game
