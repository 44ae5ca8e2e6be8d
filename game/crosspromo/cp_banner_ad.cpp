/*
 * Fills a menu button with a randomly chosen promotion and reveals it only when its picture is in
 * place. OnStarted hides the button and starts the wait for the list section of its shape;
 * SetupRandomEntry then picks an entry, SetupAd tests its store link, and the download puts the
 * picture on the button. A step that fails ends the chain, and the button stays hidden.
 */
#include "game/crosspromo/cp_banner_ad.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/safe_link.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/crosspromo/cp_manager.h"

namespace game {

void CPBannerAd::OnStarted() {
    engine::Button* button = MyAdBtn.Get();
    // The picture is drawn by an Image on the button's own object; without that pair no search for
    // a promotion starts.
    engine::Image* image = button ? button->Object().GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    AdImage = engine::RefTo(image);
    AdBtnObj = engine::RefTo(&button->Object());
    button->Object().SetActive(false);
    switch (bannerAdType) {
        case BannerAdType::Icon: StartRoutine(CheckForBannerIconAdCo()); break;
        case BannerAdType::Rect: StartRoutine(CheckForBannerRectAdCo()); break;
    }
}

engine::Routine CPBannerAd::CheckForBannerIconAdCo() {
    // The manager is looked up afresh in each test and again after the wait, so no pointer to it
    // is kept across frames. While the section is not ready the wait simply goes on.
    co_await engine::WaitUntil([] {
        const CPManager* manager = CPManager::Instance();
        return manager && manager->BannerIconAdNodeStatus();
    });
    if (const CPManager* manager = CPManager::Instance()) SetupRandomEntry(manager->GetBannerIconAdsList());
}

engine::Routine CPBannerAd::CheckForBannerRectAdCo() {
    co_await engine::WaitUntil([] {
        const CPManager* manager = CPManager::Instance();
        return manager && manager->BannerRectAdNodeStatus();
    });
    if (const CPManager* manager = CPManager::Instance()) SetupRandomEntry(manager->GetBannerRectAdsList());
}

void CPBannerAd::SetupRandomEntry(const std::vector<net::XmlNode>& entries) {
    const int32_t count = static_cast<int32_t>(entries.size());
    const int32_t index = GetWorld().GetRandom().Range(0, count);
    // With an empty list count is 0, so whatever index comes back is either negative or not below
    // count, and the list is never read.
    if (index < 0 || index >= count) {
        engine::Log("crosspromo: no banner entry to show");
        return;
    }
    SetupAd(entries[static_cast<size_t>(index)]);
}

void CPBannerAd::SetupAd(net::XmlNode entry) {
    AdStoreLink = CPManager::EntryLink(entry, "storelink");
    if (!engine::IsSafeLink(AdStoreLink)) {
        engine::Log("crosspromo: a banner's store link is not an http(s) link: " + engine::LinkForLog(AdStoreLink));
        return;  // stays hidden: a press would lead nowhere
    }
    StartRoutine(DownloadBannerAdImageCo(CPManager::EntryLink(entry, "imagelink")));
}

engine::Routine CPBannerAd::DownloadBannerAdImageCo(std::string imagelink) {
    CPManager* manager = CPManager::Instance();
    if (!manager) co_return;
    net::HttpRequest request = manager->RequestPicture(imagelink);
    // The request lives in the routine's frame, so the reference held by the test stays valid
    // while the routine is suspended.
    co_await engine::WaitUntil([&request] { return request.IsDone(); });
    if (!request.Result().success) {
        engine::Log("crosspromo: no banner picture from " + engine::LinkForLog(imagelink) + ": " +
                    request.Result().error);
        co_return;
    }
    const std::shared_ptr<engine::Texture> picture = request.TakeTexture();
    engine::Image* image = AdImage.Get();
    engine::Button* button = MyAdBtn.Get();
    if (!picture || !image || !button) co_return;
    image->texture = picture;
    image->uvRect = {0, 0, 1, 1};
    const engine::Ref<CPBannerAd> self = engine::RefTo(this);
    // The click is attached only now, when link and picture are both set. It holds a Ref instead
    // of this, so a press after the banner is gone does nothing.
    button->AddClick("OnAdClick", "", [self] {
        if (CPBannerAd* banner = self.Get()) banner->OnAdClick();
    });
    if (engine::GameObject* object = AdBtnObj.Get()) object->SetActive(true);
}

void CPBannerAd::OnAdClick() {
    if (auto* platform = GetWorld().Service<engine::Platform>()) platform->OpenURL(AdStoreLink);
    // The button is a separate scene reference and need not sit on this object, so both are
    // hidden.
    if (engine::GameObject* object = AdBtnObj.Get()) object->SetActive(false);
    Object().SetActive(false);  // gone for the rest of this visit
}

}  // namespace game
