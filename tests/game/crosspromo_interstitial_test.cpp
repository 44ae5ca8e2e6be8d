// The house interstitial and the banners with pictures that arrive: the countdown, the close
// button that does nothing before it ends, CanShowAd through a show, and the store links that
// open only on a press.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "crosspromo_fixture.h"
#include "game/crosspromo/default_number_text.h"

namespace {

using test::Entry;

class CrossPromoShowTest : public test::CrossPromoFixture {
protected:
    const std::string storeA = "https://store.example/details?id=org.a";

    // One interstitial entry whose picture waits at the server until released, so that the
    // time between a close and the next picture can be watched.
    void StartWithGatedInterstitial() {
        server.ServeGated("/p/gated.png", test::EncodePng(test::Gradient(320, 180)), "image/png");
        ServeList("<interstitialads>" + Entry("org.a", Url("/p/gated.png"), storeA) + "</interstitialads>");
        StartMenu();
    }
    void StartWithReadyInterstitial() {
        ServePictures();
        ServeList("<interstitialads>" + Entry("org.a", Url("/p/inter-a.png"), storeA) + "</interstitialads>");
        StartMenu();
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(view->CanShowAd());
    }
    engine::Button& ButtonFor(const char* handler) {
        engine::Button* button = engine::FindButtonByHandler(*world, handler, "", true);
        EXPECT_NE(button, nullptr) << handler;
        return *button;
    }
    std::string CountdownShown() const {
        const engine::GameObject* countdown = view->CountdownText.Get();
        if (!countdown || !countdown->ActiveInHierarchy()) return "(hidden)";
        return countdown->GetComponentInChildren<engine::Text>()->text;
    }
    bool CloseIconShown() const { return view->CloseIcon->ActiveInHierarchy(); }
};

TEST_F(CrossPromoShowTest, PictureArrivesThenShowsOverTheMenu) {
    StartWithReadyInterstitial();
    ExpectInterstitialHidden();  // loaded is not shown
    const std::shared_ptr<engine::Texture> picture = view->AdImage->texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Image().width, 320);
    EXPECT_EQ(picture, manager->GetInterstitialAdImage());
    EXPECT_EQ(view->AdStoreLink, storeA);

    EXPECT_EQ(engine::TapProblem(*world, *menuButton), "");  // a loaded view does not cover the menu
    view->ShowAd();
    EXPECT_TRUE(view->AdHolder->ActiveInHierarchy());
    EXPECT_TRUE(view->BgImage->IsEnabled());
    EXPECT_NE(engine::TapProblem(*world, *menuButton).find("covered"), std::string::npos);
    EXPECT_FALSE(view->CanShowAd());  // the same promotion is not offered twice
    EXPECT_TRUE(links.Opened().empty());  // nothing opens without a press
    // The backdrop takes the taps aimed at the menu; the picture's button is not covered.
    EXPECT_EQ(engine::TapProblem(*world, ButtonFor("OnAdClick")), "");
    EXPECT_EQ(engine::TapProblem(*world, ButtonFor("OnAdClose")), "");
}

TEST_F(CrossPromoShowTest, CloseDoesNothingDuringTheThreeSecondCountdown) {
    StartWithReadyInterstitial();
    view->ShowAd();
    engine::Button& close = ButtonFor("OnAdClose");
    EXPECT_EQ(CountdownShown(), "3");
    EXPECT_FALSE(CloseIconShown());
    const char* expected[] = {"3", "2", "1"};
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        StepSeconds(0.5);
        EXPECT_EQ(CountdownShown(), expected[second]);
        EXPECT_TRUE(engine::TapCenter(*world, *close.Object().GetComponent<engine::RectTransform>()));
        EXPECT_TRUE(view->AdHolder->ActiveInHierarchy()) << "closed during the countdown";
        EXPECT_FALSE(view->IsAdCloseableNow);
        StepSeconds(0.5);
    }
    StepSeconds(0.1);
    EXPECT_EQ(CountdownShown(), "(hidden)");
    EXPECT_TRUE(CloseIconShown());
    EXPECT_TRUE(view->IsAdCloseableNow);
    EXPECT_FALSE(view->IsCountingDown());
    EXPECT_TRUE(engine::TapCenter(*world, *close.Object().GetComponent<engine::RectTransform>()));
    ExpectInterstitialHidden();
    EXPECT_TRUE(links.Opened().empty());
    EXPECT_EQ(engine::TapProblem(*world, *menuButton), "");  // the menu takes taps again
}

TEST_F(CrossPromoShowTest, CountdownRunsOnRealTimeWhileTheGameIsPaused) {
    StartWithReadyInterstitial();
    world->SetTimeScale(0.0f);
    view->ShowAd();
    StepSeconds(3.1);
    EXPECT_TRUE(view->IsAdCloseableNow);
}

TEST_F(CrossPromoShowTest, CanShowAdStaysFalseUntilTheNextPictureHasArrived) {
    StartWithGatedInterstitial();
    StepSeconds(0.5);
    EXPECT_FALSE(view->CanShowAd());  // the first picture is held at the server
    server.AllowOne();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(view->CanShowAd());
    view->ShowAd();
    for (int frame = 0; frame < 190; ++frame) {  // through the countdown
        world->Step(1.0 / 60.0);
        EXPECT_FALSE(view->CanShowAd());
    }
    view->OnAdClose();
    ExpectInterstitialHidden();
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    // The next picture is on its way and held: nothing is offered meanwhile.
    for (int frame = 0; frame < 120; ++frame) {
        world->Step(1.0 / 60.0);
        EXPECT_FALSE(view->CanShowAd());
    }
    EXPECT_EQ(client.ActiveCount(), 1u);
    server.AllowOne();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(view->CanShowAd());
}

TEST_F(CrossPromoShowTest, PressOnThePictureOpensTheStorePageAndLoadsTheNext) {
    StartWithReadyInterstitial();
    view->ShowAd();
    StepSeconds(1.0);  // mid-countdown: a press on the picture is allowed
    engine::Button& picture = ButtonFor("OnAdClick");
    EXPECT_TRUE(engine::TapCenter(*world, *picture.Object().GetComponent<engine::RectTransform>()));
    ASSERT_EQ(links.Opened().size(), 1u);
    EXPECT_EQ(links.Opened()[0], storeA);
    ExpectInterstitialHidden();
    EXPECT_FALSE(view->IsCountingDown());
    EXPECT_EQ(CountdownShown(), "(hidden)");
    EXPECT_FALSE(view->CanShowAd());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(view->CanShowAd());  // the next entry's picture (here the same entry)
    StepSeconds(5.0);
    ExpectInterstitialHidden();  // a stopped countdown shows nothing later
    EXPECT_EQ(links.Opened().size(), 1u);
}

TEST_F(CrossPromoShowTest, WithoutCountdownTheCloseIconShowsAtOnce) {
    StartWithReadyInterstitial();
    view->UseCountdownToCloseAd = false;
    view->ShowAd();
    EXPECT_TRUE(CloseIconShown());
    EXPECT_EQ(CountdownShown(), "(hidden)");
    view->OnAdClose();
    ExpectInterstitialHidden();
}

TEST_F(CrossPromoShowTest, ShowAdWithoutAPictureDoesNothing) {
    ServeList("");
    StartMenu();
    ASSERT_TRUE(Settle());
    view->ShowAd();
    ExpectInterstitialHidden();
    EXPECT_FALSE(view->IsCountingDown());
}

TEST_F(CrossPromoShowTest, BannersShowTheirPictureAndHideForTheVisitWhenPressed) {
    ServePictures();
    ServeList("<bannericonads>" + Entry("org.i", Url("/p/icon.png"), "https://store.example/i") +
              "</bannericonads><bannerrectads>" + Entry("org.r", Url("/p/rect.jpg"), "https://store.example/r") +
              "</bannerrectads>");
    StartMenu();
    EXPECT_FALSE(Showing(iconBanner));
    EXPECT_FALSE(Showing(rectBanner));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Showing(iconBanner));
    ASSERT_TRUE(Showing(rectBanner));
    EXPECT_EQ(BannerPicture(iconBanner)->Image().width, 256);
    EXPECT_EQ(BannerPicture(rectBanner)->Image().width, 512);
    EXPECT_TRUE(links.Opened().empty());

    engine::Button& icon = *iconBanner->MyAdBtn.Get();
    EXPECT_TRUE(icon.HasClickHandler("OnAdClick", ""));
    EXPECT_TRUE(engine::TapCenter(*world, *icon.Object().GetComponent<engine::RectTransform>()));
    ASSERT_EQ(links.Opened().size(), 1u);
    EXPECT_EQ(links.Opened()[0], "https://store.example/i");
    EXPECT_FALSE(Showing(iconBanner));
    EXPECT_FALSE(iconBanner->Object().ActiveSelf());
    StepSeconds(2.0);
    EXPECT_FALSE(Showing(iconBanner));
    EXPECT_TRUE(Showing(rectBanner));
}

TEST_F(CrossPromoShowTest, LeavingTheSceneWhilePicturesAreOnTheirWayAbandonsThem) {
    server.ServeGated("/p/held.png", test::EncodePng(test::Gradient(64, 64)), "image/png");
    ServeList("<bannericonads>" + Entry("org.i", Url("/p/held.png"), "https://store.example/i") +
              "</bannericonads><bannerrectads>" + Entry("org.r", Url("/p/held.png"), "https://store.example/r") +
              "</bannerrectads>");
    StartMenu();
    ASSERT_TRUE(test::StepFramesUntil(*world, client, [this] { return client.ActiveCount() == 2; }));
    world->LoadSceneNow("Menu");  // the banners waiting for their pictures are destroyed
    // Their transfers stop by themselves although the server never lets the answers go; the new
    // scene's banners ask again and wait too.
    int frames = 0;
    ASSERT_TRUE(test::StepFramesUntil(*world, client, [&] {
        ++frames;
        return client.ActiveCount() == 2 && frames > 30;
    }));
    EXPECT_FALSE(Showing(iconBanner));
    for (int answer = 0; answer < 4; ++answer) server.AllowOne();  // the abandoned ones' handlers wait too
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Showing(iconBanner));
    EXPECT_TRUE(Showing(rectBanner));
}

TEST(DefaultNumberText, WritesNumbersAsTheGameShowsThem) {
    const std::pair<float, const char*> cases[] = {{3.0f, "3"}, {2.0f, "2"}, {1.0f, "1"}, {0.5f, "0.5"},
                                                   {2.5f, "2.5"}, {10.0f, "10"}, {-1.0f, "-1"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(game::DefaultNumberText(value), text) << value;
}

}  // namespace
