// The game's first scene, run headless on an empty data folder: it waits on the consent screen,
// a scripted tap accepts and the loading bar comes, and the next run goes straight to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Drives the game with small scripts that wait, tap and check what is shown, then reads the saved
// store through a separate --print-store run. Both helpers use one data folder per test, so a
// second run sees what the first one saved. The time limit given to a run has to be longer than
// the waits in its script.
class FirstSceneTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string data = (dir.Path() / "data").string();

    test::ProgramResult Run(const std::string& script, const std::string& seconds) {
        const auto file = dir.Path() / "script.txt";
        // Each call overwrites the script of the one before, and the temporary stream closes
        // before the game opens the file.
        std::ofstream(file, std::ios::binary) << script;
        return test::RunProgram(BUSLINE_EXE,
                                {"--headless", "--data-dir", data, "--ads", "off", "--script", file.string(), "--seconds",
                                 seconds},
                                dir.Path());
    }
    std::string Store() { return test::RunProgram(BUSLINE_EXE, {"--data-dir", data, "--print-store"}, dir.Path()).out; }
};

TEST_F(FirstSceneTest, TheFirstRunWaitsOnTheConsentScreen) {
    // The script waits 11 of the 12 seconds without a tap, so a consent screen that gave way by
    // itself in that time would fail.
    const auto run = Run("wait 11\nexpect-shown PrivacyPanel\nexpect-hidden LoadingPanel\n", "12");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("script: every step passed"));
    EXPECT_THAT(run.err, Not(HasSubstr("MainMenu"))) << "nothing loads before the answer";
    // The key must be missing altogether: an unanswered screen saves neither a yes nor a no.
    EXPECT_THAT(Store(), Not(HasSubstr("IsPrivacyPolicyAccepted")));
}

TEST_F(FirstSceneTest, AcceptShowsTheLoadingBarAndTheNextRunGoesStraightToIt) {
    // The checks after the tap have no wait before them, so the panels must have changed by the
    // next step. The waits add up to 1.5 of the 2 seconds.
    const auto first = Run(
        "wait 0.5\n"
        "expect-shown OnPrivacyPolicyButtonClick\n"
        "tap OnPrivacyPolicyAcceptButtonClick\n"
        "expect-hidden PrivacyPanel\n"
        "expect-shown LoadingPanel\n"
        "expect-shown LoadingBar\n"
        "expect-shown BusIcon\n"
        "expect-text LoadingPercentageText 0%\n"
        "wait 1\n"
        "expect-shown LoadingPanel\n",
        "2");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.err, HasSubstr("script: every step passed"));
    EXPECT_THAT(Store(), HasSubstr("IsPrivacyPolicyAccepted=Yes\n"));

    // There is no tap here, so only the answer saved by the first run can bring up the loading
    // panel.
    const auto second = Run("wait 0.1\nexpect-hidden PrivacyPanel\nexpect-shown LoadingPanel\nexpect-shown BusIcon\n", "1");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_THAT(second.err, HasSubstr("script: every step passed"));
}

}  // namespace
