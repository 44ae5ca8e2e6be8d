// What goes wrong on the way from the promotion server: in every case the game keeps stepping
// frames, and the interstitial and the banners stay hidden where nothing usable arrived.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "crosspromo_fixture.h"

namespace {

using test::Entry;

// Runs the cross-promotion menu against lists and pictures that cannot be used, and against a
// server that never replies. Each test prepares its answers first, then calls StartMenu to build
// the scene, then Settle to step frames until the requests have ended. The hidden-state checks run
// inside Settle's per-frame callback, so an ad that flashed up for a single frame would fail the
// test. Flags, log and opened links are read afterwards, once nothing is in flight.
class CrossPromoFailures : public test::CrossPromoFixture {};

enum class Serve { NotFound, Malformed, OverTheCap, HtmlPage, NotAPicture, OversizedPicture, HeavyPicture, MissingPicture };

struct FailureCase {
    const char* name;
    Serve serve;
    bool listReady;  // the sections are filled (only the pictures fail)
};

class CrossPromoFailureTest : public test::CrossPromoFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Every section with one entry whose picture is at `picture`.
    std::string AllSections(const std::string& picture) {
        // One entry is repeated in all three sections, so a single bad picture reaches both
        // banners and the interstitial. Its identifier differs from kOwnIdentifier, otherwise the
        // manager would drop it and no picture would be tried.
        const std::string entry = Entry("org.other", Url(picture), "https://store.example/other");
        return "<bannericonads>" + entry + "</bannericonads><bannerrectads>" + entry +
               "</bannerrectads><interstitialads>" + entry + "</interstitialads>";
    }
};

TEST_P(CrossPromoFailureTest, GameGoesOnAndNothingShows) {
    const FailureCase& c = GetParam();
    const std::string list = game::CPManager::kProductionListPath;
    switch (c.serve) {
        // The body is well-formed, so it is the 404 status that has to make this list fail.
        case Serve::NotFound: server.Serve(list, "<cpads/>", "application/xml", 404); break;
        case Serve::Malformed: server.Serve(list, "<cpads><bannericonads><ad>", "application/xml"); break;
        case Serve::OverTheCap:
            // The dashes alone already fill kMaxTextBytes; the sections, the root element and the
            // comment marks push the body past it.
            ServeList(AllSections("/p/x.png") + "<!--" + std::string(net::kMaxTextBytes, '-') + "-->");
            break;
        case Serve::HtmlPage: server.Serve(list, "<html><body>Welcome<br></body></html>", "text/html"); break;
        case Serve::NotAPicture:
            ServeList(AllSections("/p/x.png"));
            // The header claims a PNG while the body is markup, so the content type alone cannot
            // expose it.
            server.Serve("/p/x.png", "<html>this is no picture</html>", "image/png");
            break;
        case Serve::OversizedPicture:
            ServeList(AllSections("/p/x.png"));
            // 4100 by 2 is a real PNG of only 8200 pixels: it is the width that is excessive, not
            // the amount of data.
            server.Serve("/p/x.png", test::EncodePng(test::Gradient(4100, 2)), "image/png");
            break;
        case Serve::HeavyPicture:
            ServeList(AllSections("/p/x.png"));
            server.Serve("/p/x.png", std::string(net::kMaxPictureBytes + 10, '\x89'), "image/png");
            break;
        case Serve::MissingPicture: ServeList(AllSections("/p/missing.png")); break;
    }
    // Capturing starts before StartMenu so that messages from the very first request are included.
    engine::LogCapture log;
    StartMenu();
    int frames = 0;
    ASSERT_TRUE(Settle([&] {
        ++frames;
        ExpectInterstitialHidden();
        EXPECT_FALSE(view->CanShowAd());
        EXPECT_FALSE(Showing(iconBanner));
        EXPECT_FALSE(Showing(rectBanner));
    }));
    // Proves that the callback ran; without it the checks above could pass by never being
    // executed.
    EXPECT_GT(frames, 0);
    // A broken list leaves the sections unready, while a broken picture leaves them ready and only
    // the image missing.
    EXPECT_EQ(manager->IsInterstitialAdsNodeReady, c.listReady);
    EXPECT_EQ(manager->BannerIconAdNodeStatus(), c.listReady);
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    EXPECT_EQ(manager->GetInterstitialAdImage(), nullptr);
    EXPECT_TRUE(log.Contains("crosspromo: "));  // a line says why
    EXPECT_TRUE(links.Opened().empty());
}

// GoogleTest builds test names from these strings, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossPromoFailureTest,
    ::testing::Values(FailureCase{"ListNotFound", Serve::NotFound, false},
                      FailureCase{"MalformedList", Serve::Malformed, false},
                      FailureCase{"ListOverTheSizeLimit", Serve::OverTheCap, false},
                      FailureCase{"ErrorPageInsteadOfTheList", Serve::HtmlPage, false},
                      FailureCase{"PictureThatIsNoPicture", Serve::NotAPicture, true},
                      FailureCase{"PictureOverTheSideLimit", Serve::OversizedPicture, true},
                      FailureCase{"PictureOverTheByteLimit", Serve::HeavyPicture, true},
                      FailureCase{"PictureNotFound", Serve::MissingPicture, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CrossPromoFailures, ServerThatNeverAnswersLeavesEverythingHidden) {
    test::SilentServer silent;
    StartMenu(silent.Base());
    int framesWhileWaiting = 0;
    ASSERT_TRUE(Settle([&] {
        // Settle also steps a few quiet frames at the end; counting only while a request is active
        // keeps those out of the total.
        if (client.ActiveCount() > 0) ++framesWhileWaiting;
        ExpectInterstitialHidden();
        EXPECT_FALSE(view->CanShowAd());
        EXPECT_FALSE(Showing(iconBanner));
        EXPECT_FALSE(Showing(rectBanner));
    }));
    EXPECT_GT(framesWhileWaiting, 1);  // frames ran while the request hung
    EXPECT_FALSE(manager->BannerIconAdNodeStatus());
    EXPECT_FALSE(manager->IsInterstitialAdsNodeReady);
}

TEST_F(CrossPromoFailures, LinksThatAreNotWebLinksAreNeitherFetchedNorOpened) {
    server.Serve("/p/icon.png", test::EncodePng(test::Gradient(64, 64)), "image/png");
    // Each section fails differently: a script as store link, a file path as picture link, and a
    // store link without a scheme. The first and third have a picture link that works, so fetching
    // either would raise the request count checked below.
    ServeList("<bannericonads>" + Entry("org.a", Url("/p/icon.png"), "javascript:alert(1)") +
              "</bannericonads><bannerrectads>" + Entry("org.b", "file:///etc/passwd", "https://store.example/b") +
              "</bannerrectads><interstitialads>" + Entry("org.c", Url("/p/icon.png"), "-store") + "</interstitialads>");
    engine::LogCapture log;
    StartMenu();
    ASSERT_TRUE(Settle([this] { ExpectInterstitialHidden(); }));
    const int listOnly = 1;
    EXPECT_EQ(server.Requests(), listOnly);  // no picture was fetched for an unusable store link
    EXPECT_FALSE(Showing(iconBanner));
    EXPECT_FALSE(Showing(rectBanner));
    EXPECT_FALSE(view->CanShowAd());
    EXPECT_TRUE(links.Opened().empty());
    EXPECT_TRUE(log.Contains("not an http(s) link"));
}

}  // namespace
