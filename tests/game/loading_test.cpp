// The first scene's controller: consent until the policy is accepted, then the loading counter,
// the banners three seconds in, the five-second hold and "MainMenu".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/button.h"
#include "loading_fixture.h"

using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::Contains;

namespace {

// Drives the loading controller through its public handlers and frame counts, and checks each
// stage from consent to the menu scene. Launch starts a run, with SeedAnswer, startValue or
// withGameManager set beforehand where a case needs them. After that Frames or CounterTexts moves
// time at 60 frames a second. Most timings follow from one sum: 51 counter steps of 0.1 s and a 5
// s hold give 10.1 s to the menu.
class LoadingTest : public test::LoadingFixture {};

TEST_F(LoadingTest, FirstLaunchShowsConsentAndNothingMovesUntilAccepted) {
    Launch();
    EXPECT_TRUE(Shown("PrivacyPanel"));
    EXPECT_FALSE(Shown("LoadingPanel"));
    // Fifteen seconds is longer than the whole 10.1 s sequence, so had it started unasked, the
    // menu would have loaded by now.
    Frames(15 * 60);
    EXPECT_TRUE(Shown("PrivacyPanel"));
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_EQ(CounterText(), "");
    EXPECT_EQ(BannersShown(), 0) << "no banner before consent";
    EXPECT_FALSE(MainMenuLoaded());
    // HasKey tells an answer never given from a stored "No", which GetString with a default could
    // not.
    EXPECT_FALSE(store->HasKey("IsPrivacyPolicyAccepted")) << "asking stores nothing";
}

// Only the exact answer "Yes" skips the consent screen.
TEST_F(LoadingTest, OnlyTheExactStoredYesSkipsConsent) {
    // The near misses differ from "Yes" in case, in a trailing space or by being empty; each must
    // still ask for consent.
    const struct {
        const char* answer;
        bool consent;
    } cases[] = {{"No", true}, {"yes", true}, {"YES", true}, {"Yes ", true}, {"", true}, {"Yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.answer + "'");
        SeedAnswer(c.answer);
        Launch();
        Frames(2);
        EXPECT_EQ(Shown("PrivacyPanel"), c.consent);
        EXPECT_EQ(Shown("LoadingPanel"), !c.consent);
        EXPECT_EQ(loading->IsLoading(), !c.consent);
    }
}

TEST_F(LoadingTest, AcceptStoresYesShowsLoadingAndTheNextLaunchSkipsConsent) {
    Launch();
    Frames(30);
    loading->OnPrivacyPolicyAcceptButtonClick();
    EXPECT_EQ(store->GetString("IsPrivacyPolicyAccepted", "No"), "Yes");
    EXPECT_FALSE(Shown("PrivacyPanel"));
    EXPECT_TRUE(Shown("LoadingPanel"));
    // No frame has run since the handler was called, so the text must have been set inside that
    // call.
    EXPECT_EQ(CounterText(), "0%") << "the sequence's first step runs at once";
    ASSERT_TRUE(store->Save());  // as the clean quit of the run does

    Launch();
    EXPECT_FALSE(Shown("PrivacyPanel"));
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_TRUE(loading->IsLoading());
}

TEST_F(LoadingTest, CounterRunsInSinglePrecisionToNinetyNineAndNeverShowsAHundred) {
    SeedAnswer("Yes");
    Launch();
    // The bar is one step ahead of the text: after the first step the counter reads "0%" while the
    // bar already holds 0.02.
    EXPECT_NEAR(BarFill(), 0.02f, 1e-6f) << "the bar shows the value after the first step";
    Frames(30);
    EXPECT_NEAR(BarFill(), loading->LoadingValue, 1e-6f);
    EXPECT_GT(BarFill(), 0.1f);
    // A new launch, so that the texts are collected from "0%" on and not from half a second in.
    SeedAnswer("Yes");
    Launch();
    // Nine seconds covers every counter step yet ends before the menu loads at 10.1 s, so the
    // loading texts are still there to read.
    const std::vector<std::string> texts = CounterTexts(9 * 60);  // the counter is done by 5.1 s
    EXPECT_NEAR(BarFill(), 1.0f, 1e-5f) << "full while the last counter text holds";
    // Fatal on purpose: the next check takes an iterator eight places in, which needs that many
    // texts.
    ASSERT_GE(texts.size(), 8u);
    // Each step adds 0.02, but the sixth text is 9% and not 10%: the single-precision sum of five
    // steps falls just short of 0.1 and the percentage is cut down, not rounded.
    EXPECT_THAT(std::vector<std::string>(texts.begin(), texts.begin() + 8),
                ElementsAre("0%", "2%", "4%", "6%", "8%", "9%", "11%", "13%"));
    EXPECT_EQ(texts.back(), "99%");
    EXPECT_THAT(texts, Not(Contains("100%")));
    // In exact arithmetic fifty steps would reach 1.0. The single-precision sum is still slightly
    // below it then, which gives one more text, the closing "99%". Changing the type or the way
    // the sum is built changes this count.
    EXPECT_EQ(texts.size(), 51u) << "one text for each of the 51 steps below 1.0";
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_LT(std::atoi(texts[i - 1].c_str()), std::atoi(texts[i].c_str())) << "step " << i;
}

TEST_F(LoadingTest, BannersAreAskedForThreeSecondsInAndMainMenuLoadsAboutTenSecondsIn) {
    SeedAnswer("Yes");
    Launch();
    Frames(2 * 60 + 54);  // 2.9 s
    EXPECT_EQ(BannersShown(), 0);
    Frames(12);  // 3.1 s
    EXPECT_EQ(BannersShown(), 2) << "the standing banner, then the big one";
    // 51 steps of 0.1 s, then the 5-s hold: 10.1 s.
    Frames(600 - 186);
    EXPECT_FALSE(MainMenuLoaded()) << "at 10.0 s";
    EXPECT_EQ(CounterText(), "99%");
    // Frames so far are 174 + 12 + 414 = 600. These 15 make 615, or 10.25 s, which leaves 0.15 s
    // of slack past the expected 10.1 s.
    Frames(15);
    EXPECT_TRUE(MainMenuLoaded()) << "by 10.25 s";
    EXPECT_NE(world->FindObject("MainMenuMarker"), nullptr);
}

TEST_F(LoadingTest, AStartValueOfOneOrMoreShowsNoCounterButStillHoldsFiveSeconds) {
    for (const float value : {1.0f, 1.5f}) {
        SCOPED_TRACE(value);
        // Must be set before Launch, which builds the controller with it.
        startValue = value;
        SeedAnswer("Yes");
        Launch();
        const std::vector<std::string> texts = CounterTexts(4 * 60 + 54);  // 4.9 s
        EXPECT_TRUE(texts.empty());
        EXPECT_FALSE(MainMenuLoaded());
        // 294 + 18 = 312 frames, or 5.2 s: with no counter steps to run, the hold begins at once.
        Frames(18);
        EXPECT_TRUE(MainMenuLoaded()) << "by 5.2 s";
    }
}

TEST_F(LoadingTest, TheBusSlidesToItsEndKeepingItsHeightInWholeUnits) {
    SeedAnswer("Yes");
    Launch();
    const auto* bus = loading->BusIcon.Get();
    ASSERT_NE(bus, nullptr);
    Frames(77);  // partway
    EXPECT_GT(bus->anchoredPosition.x, -500.0f);
    EXPECT_LT(bus->anchoredPosition.x, 500.0f);
    EXPECT_EQ(bus->anchoredPosition.x, std::round(bus->anchoredPosition.x)) << "snapped";
    EXPECT_EQ(bus->anchoredPosition.y, 37.0f);
    // 77 + 240 = 317 frames, about 5.3 s, so the counter has finished and the bus must rest
    // exactly on its end position.
    Frames(4 * 60);
    EXPECT_EQ(bus->anchoredPosition.x, 500.0f);
    EXPECT_EQ(bus->anchoredPosition.y, 37.0f);
}

TEST_F(LoadingTest, PrivacyLinkOpensThePolicyAndKeepsTheConsentScreen) {
    Launch();
    loading->OnPrivacyPolicyButtonClick();
    // A second of frames gives a delayed change of panel or a late start of loading time to show
    // itself.
    Frames(60);
    EXPECT_THAT(links.Opened(), ElementsAre(test::kPrivacyLink));
    EXPECT_TRUE(Shown("PrivacyPanel"));
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_FALSE(store->HasKey("IsPrivacyPolicyAccepted"));
}

TEST_F(LoadingTest, WithoutAGameManagerThePrivacyLinkDoesNothing) {
    // Set before Launch so that no manager exists in the run; the assertion below confirms it
    // before the handler is tried.
    withGameManager = false;
    Launch();
    ASSERT_EQ(game::GameManager::Instance(), nullptr);
    loading->OnPrivacyPolicyButtonClick();
    EXPECT_TRUE(links.Opened().empty());
    EXPECT_TRUE(Shown("PrivacyPanel"));
}

TEST_F(LoadingTest, ButtonsBindByHandlerNameAndAcceptingTwiceStartsOneSequence) {
    Launch();
    engine::GameObject& accept = world->CreateObject("OnPrivacyPolicyAcceptButtonClick");
    auto& button = accept.AddComponent<engine::Button>();
    EXPECT_TRUE(game::BindLoadingButton(button, *loading, "OnPrivacyPolicyAcceptButtonClick"));
    // An unknown handler name is refused and adds no click entry, which is why the count below is
    // still one.
    EXPECT_FALSE(game::BindLoadingButton(button, *loading, "OnPrivacyPolicyDeclineButtonClick"));
    EXPECT_TRUE(button.HasClickHandler("OnPrivacyPolicyAcceptButtonClick", ""));
    ASSERT_EQ(button.ClickEntries().size(), 1u);
    // Calling the action directly twice stands for a double click, and reaches the handler even
    // though the first call hides the consent panel.
    button.ClickEntries().front().action();
    button.ClickEntries().front().action();
    EXPECT_TRUE(loading->IsLoading());
    // Six seconds covers the 5.1 s of counting; the full set of 51 texts shows that the second
    // accept neither restarted nor doubled the run.
    const std::vector<std::string> texts = CounterTexts(6 * 60);
    EXPECT_EQ(texts.size(), 51u) << "one counter, not two racing ones";
}

}  // namespace
