#pragma once
// A menu-like scene with the cross-promotion's manager, the house interstitial and one banner
// of each shape, the manager pointed at a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"
#include "game/crosspromo/cp_banner_ad.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/crosspromo/cp_manager.h"
#include "packages/net/http_client.h"
#include "scenes/crosspromo_views.h"
#include "support/frame_stepping.h"
#include "support/http_test_server.h"
#include "support/pictures.h"

namespace test {

inline constexpr const char* kOwnIdentifier = "org.busline.game";

// One "ad" entry of a promotion list.
inline std::string Entry(const std::string& identifier, const std::string& imagelink, const std::string& storelink) {
    return "<ad><identifier>" + identifier + "</identifier><imagelink>" + imagelink + "</imagelink><storelink>" +
           storelink + "</storelink></ad>";
}

class CrossPromoFixture : public ::testing::Test {
protected:
    TestHttpServer server;
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    std::optional<engine::Platform> platform;
    net::HttpClient client;
    std::unique_ptr<engine::World> world;
    game::CPManager* manager = nullptr;
    game::CPInterstitialAd* view = nullptr;
    game::CPBannerAd* iconBanner = nullptr;
    game::CPBannerAd* rectBanner = nullptr;
    engine::Button* menuButton = nullptr;  // a button of the menu under the interstitial
    // Short limits, so that a server that never answers fails within a second.
    net::RequestOptions quickLimits = [] {
        net::RequestOptions o;
        o.connectTimeoutMs = 1000;
        o.totalTimeoutMs = 1000;
        return o;
    }();

    void TearDown() override {
        world.reset();  // the scene's requests go before the client and the server
    }

    std::string Url(const std::string& path) const { return server.Url(path); }
    // Serves `xml` as the production list, inside a root element.
    void ServeList(const std::string& sections) {
        server.Serve(game::CPManager::kProductionListPath, "<cpads>" + sections + "</cpads>", "application/xml");
    }
    // Pictures at /p/icon.png (256²), /p/rect.jpg (512×256) and /p/inter-a.png, /p/inter-b.jpg (320×180).
    void ServePictures() {
        server.Serve("/p/icon.png", EncodePng(Gradient(256, 256)), "image/png");
        server.Serve("/p/rect.jpg", EncodeJpeg(Gradient(512, 256)), "image/jpeg");
        server.Serve("/p/inter-a.png", EncodePng(Gradient(320, 180)), "image/png");
        server.Serve("/p/inter-b.jpg", EncodeJpeg(Gradient(320, 180)), "image/jpeg");
    }

    // Starts the server and the scene; `host` replaces the test server's address when given.
    void StartMenu(std::optional<std::string> host = std::nullopt) {
        server.Start();
        const std::string serverHost = host.value_or(server.Base());
        if (!serverHost.empty()) settings.Set(game::CPManager::kHostSetting, serverHost);
        settings.Set("PackageIdentifier", kOwnIdentifier);
        platform.emplace(settings, links);
        world = std::make_unique<engine::World>();
        world->ProvideService(&*platform);
        world->ProvideService(&client);
        world->RegisterScene("Menu", [this](engine::World& w) {
            manager = &scenes::BuildCrossPromoService(w);
            manager->ListRequestLimits = quickLimits;
            manager->PictureRequestLimits.connectTimeoutMs = quickLimits.connectTimeoutMs;
            manager->PictureRequestLimits.totalTimeoutMs = quickLimits.totalTimeoutMs;
            auto& canvas = engine::CreateCanvas(w, "MenuCanvas");
            menuButton = &scenes::play_screen::MakeButton(w, "MenuPlay", canvas.Object(), {{0.5f, 0.5f}, {0, 0}, {400, 160}},
                                                          scenes::play_screen::kGreen, "PLAY");
            iconBanner = &scenes::BuildCrossPromoBanner(w, canvas.Object(), game::BannerAdType::Icon,
                                                        {{0, 1}, {40, -40}, scenes::kIconBannerSize, {0, 1}});
            rectBanner = &scenes::BuildCrossPromoBanner(w, canvas.Object(), game::BannerAdType::Rect,
                                                        {{1, 0}, {-40, 40}, scenes::kRectBannerSize, {1, 0}});
            view = &scenes::BuildCrossPromoInterstitial(w, canvas.Object());
        });
        world->LoadSceneNow("Menu");
    }

    // Steps frames until no request has been running for a few frames in a row, so that every
    // answer has been taken in by its sequence. False when the frame budget ran out.
    bool Settle(const std::function<void()>& eachFrame = {}) {
        int quietFrames = 0;
        return StepFramesUntil(*world, client, [&] {
            quietFrames = client.ActiveCount() == 0 ? quietFrames + 1 : 0;
            return quietFrames >= 3;
        }, eachFrame);
    }
    void StepSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) world->Step(1.0 / 60.0);
    }

    // The view shows nothing and takes no taps.
    void ExpectInterstitialHidden() const {
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->AdHolder->ActiveSelf());
        EXPECT_FALSE(view->BgImage->IsEnabled());
    }
    bool Showing(const game::CPBannerAd* banner) const {
        const engine::Button* button = banner->MyAdBtn.Get();
        return button && button->Object().ActiveInHierarchy();
    }
    std::shared_ptr<engine::Texture> BannerPicture(const game::CPBannerAd* banner) const {
        const engine::Image* image = banner->MyAdBtn->Object().GetComponent<engine::Image>();
        return image ? image->texture : nullptr;
    }
};

}  // namespace test
