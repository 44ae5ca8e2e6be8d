#pragma once
// A world with the ads SDK in front of its simulated network (a real worker thread), for the
// mobileads tests. Frames are stepped at 60 per second; nothing waits on the wall clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "packages/mobileads/mobile_ads.h"

namespace adtest {

constexpr double kFrame = 1.0 / 60.0;

// Settings from a profile string; the test fails on a bad one.
inline mobileads::NetworkSettings Profile(std::string_view profile, bool simulatedViewer = false, uint64_t seed = 1) {
    mobileads::NetworkSettings settings;
    settings.simulatedViewer = simulatedViewer;
    settings.seed = seed;
    const std::string problem = mobileads::ApplyNetworkProfile(profile, settings);
    EXPECT_EQ(problem, "") << profile;
    return settings;
}

// Writes "update" into a journal each frame the scenes run.
class UpdateNotes : public engine::Component {
public:
    explicit UpdateNotes(std::vector<std::string>& journal) : journal_(journal) {}

protected:
    void OnUpdate() override { journal_.push_back("update"); }

private:
    std::vector<std::string>& journal_;
};

// The journal of one full-screen ad's events: "opened", "impression", "paid", "clicked",
// "reward coins 10", "closed", "failed <code>".
inline void Watch(mobileads::FullScreenAd& ad, std::vector<std::string>& journal) {
    ad.OnAdFullScreenContentOpened = [&journal] { journal.push_back("opened"); };
    ad.OnAdImpressionRecorded = [&journal] { journal.push_back("impression"); };
    ad.OnAdPaid = [&journal](const mobileads::AdValue& value) {
        journal.push_back(value.valueMicros > 0 && value.currencyCode == "USD" ? "paid" : "paid nothing");
    };
    ad.OnAdClicked = [&journal] { journal.push_back("clicked"); };
    ad.OnAdFullScreenContentClosed = [&journal] { journal.push_back("closed"); };
    ad.OnAdFullScreenContentFailed = [&journal](const mobileads::AdError& e) {
        journal.push_back("failed " + std::to_string(e.code));
    };
}

// Shows any full-screen ad; rewards go into the journal.
inline void Show(mobileads::FullScreenAd& ad, std::vector<std::string>* journal) {
    auto onReward = [journal](const mobileads::Reward& r) {
        if (journal) journal->push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    };
    if (auto* interstitial = dynamic_cast<mobileads::InterstitialAd*>(&ad)) interstitial->Show();
    if (auto* rewarded = dynamic_cast<mobileads::RewardedAd*>(&ad)) rewarded->Show(onReward);
    if (auto* both = dynamic_cast<mobileads::RewardedInterstitialAd*>(&ad)) both->Show(onReward);
}

class AdsWorld {
public:
    // With a window: a 1920×1080 screen, an overlay registry and the input state as services.
    explicit AdsWorld(const mobileads::NetworkSettings& settings = {}, bool withWindow = true) {
        if (withWindow) {
            world.ProvideService(&screen);
            world.ProvideService(&overlays);
            world.ProvideService(&input);
        }
        ads = &world.CreateSystem<mobileads::MobileAds>(settings);
    }

    engine::LogCapture log;  // first: outlives the world and the SDK
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::InputState input;
    engine::World world;
    mobileads::MobileAds* ads = nullptr;  // owned by the world

    // One frame: the window's events for it, then the world's step.
    void Frame(const std::function<void()>& windowEvents = {}) {
        input.BeginFrame();
        if (windowEvents) windowEvents();
        world.Step(kFrame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // A press and a lift at one window point within one frame.
    void Tap(engine::UiVec2 atPx, int64_t pointer = engine::InputState::kMousePointer) {
        Frame([&] {
            input.PointerDown(pointer, atPx.x, atPx.y);
            input.PointerUp(pointer, atPx.x, atPx.y);
        });
    }

    // Starts a load of `format` and steps frames until its handler ran (at most a minute).
    std::shared_ptr<mobileads::FullScreenAd> Load(mobileads::AdFormat format, const std::string& unit = "ca-app-pub-1/2") {
        struct Answer {
            std::shared_ptr<mobileads::FullScreenAd> ad;
            bool answered = false;
        };
        auto answer = std::make_shared<Answer>();  // the handler may outlive this call when a test fails
        auto handler = [answer](auto ad, const mobileads::LoadAdError*) {
            answer->ad = std::move(ad);
            answer->answered = true;
        };
        const mobileads::AdRequest request;
        switch (format) {
            case mobileads::AdFormat::Interstitial: ads->LoadInterstitialAd(unit, request, handler); break;
            case mobileads::AdFormat::Rewarded: ads->LoadRewardedAd(unit, request, handler); break;
            case mobileads::AdFormat::RewardedInterstitial: ads->LoadRewardedInterstitialAd(unit, request, handler); break;
            case mobileads::AdFormat::Banner: ADD_FAILURE() << "banners load through their view"; return nullptr;
        }
        for (int i = 0; i < 3600 && !answer->answered; ++i) Frame();
        EXPECT_TRUE(answer->answered);
        return answer->ad;
    }

    // A shown UI object of the SDK by name ("Ad Close", "Ad Card", "Ad Banner", ...), or nullptr.
    engine::RectTransform* Shown(std::string_view name) const {
        engine::GameObject* object = world.FindObject(name);
        return object ? object->GetComponent<engine::RectTransform>() : nullptr;
    }
    std::string TextOf(std::string_view name) const {
        engine::GameObject* object = world.FindObject(name);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
};

}  // namespace adtest
