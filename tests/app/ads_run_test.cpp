// The first scene and the ad service in whole runs of the game: no banner before the privacy
// policy is accepted, the standing and the big banner three seconds into loading, and ad requests
// personalised only after consent.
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

class AdsRunTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ProgramResult Run(const std::string& script, const std::vector<std::string>& extra = {}) {
        const auto file = dir.Path() / "script.txt";
        std::ofstream(file, std::ios::binary) << script;
        std::vector<std::string> args = {"--headless", "--data-dir", (dir.Path() / "data").string(), "--ads",
                                         "fill=1,latency=0.1",  "--script",   file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::RunProgram(BUSLINE_EXE, args, dir.Path());
    }
    // A first run that accepts the policy and is gone before the banners come.
    void Accept() {
        const auto run = Run("wait 0.2\ntap OnPrivacyPolicyAcceptButtonClick\n", {"--seconds", "0.5"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
};

TEST_F(AdsRunTest, NoBannerStandsOnTheConsentScreenAndRequestsAreNotPersonalised) {
    const auto run = Run("wait 8\nexpect-shown PrivacyPanel\nexpect-shown \"MobileAds Banner\"\n");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("script.txt:3: expect-shown \"MobileAds Banner\": no object named 'MobileAds Banner'"));
    // A fresh data folder has no privacy answer: the full-screen ads' requests are not personalised.
    EXPECT_THAT(run.err, HasSubstr("ads: request interstitial"));
    EXPECT_THAT(run.err, HasSubstr("npa=1 rdp=1"));
}

TEST_F(AdsRunTest, LoadingShowsBothBannersThreeSecondsIn) {
    Accept();
    const auto early = Run("wait 2.9\nexpect-shown LoadingPanel\nexpect-shown \"MobileAds Banner\"\n");
    EXPECT_EQ(early.exitCode, 1) << early.err;
    EXPECT_THAT(early.err, HasSubstr("no object named 'MobileAds Banner'"));

    const auto late = Run("wait 3.1\nexpect-shown LoadingPanel\nexpect-shown \"MobileAds Banner\"\n");
    EXPECT_EQ(late.exitCode, 0) << late.err;
    EXPECT_THAT(late.err, Not(HasSubstr("npa=1 rdp=1"))) << "consent was given";
}

}  // namespace
