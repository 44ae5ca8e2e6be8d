// Whole runs of the game with the simulated ad network: with no ads at all and with every
// request filled, the interstitial placements of the first scene move on and the run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The frame counts after which each interstitial placement moved on, in order.
std::vector<int> MoveOnFrames(const std::string& log) {
    static const std::string marker = " moved on after ";
    std::vector<int> frames;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(marker);
        if (line.find("interstitial placement") == std::string::npos || at == std::string::npos) continue;
        frames.push_back(std::atoi(line.c_str() + at + marker.size()));
    }
    return frames;
}

class AdsRunTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ProgramResult Run(const std::string& network) {
        return test::RunProgram(BUSLINE_EXE,
                                {"--headless", "--data-dir", (dir.Path() / "data").string(), "--ads", network,
                                 "--seconds", "32"},
                                dir.Path());
    }
};

TEST_F(AdsRunTest, WithoutAdsEveryPlacementMovesOnAfterItsSecond) {
    auto run = Run("off");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<int> frames = MoveOnFrames(run.err);
    ASSERT_GE(frames.size(), 2u) << run.err;
    for (int f : frames) EXPECT_NEAR(f, 60, 2);
    EXPECT_THAT(run.err, Not(HasSubstr("ads: show")));
}

TEST_F(AdsRunTest, WithEveryRequestFilledTheAdsShowAndThePlacementsWaitForThem) {
    auto run = Run("fill=1,latency=0.2,length=2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<int> frames = MoveOnFrames(run.err);
    ASSERT_GE(frames.size(), 2u) << run.err;
    EXPECT_THAT(run.err, HasSubstr("ads: show interstitial"));
    for (int f : frames) {
        EXPECT_GE(f, 60 + 120) << "the second of the panel, then the two-second ad";
        EXPECT_LE(f, 60 + 120 + 10);
    }
    // A fresh data folder has no privacy answer: the requests are not personalised.
    EXPECT_THAT(run.err, HasSubstr("ads: request interstitial"));
    EXPECT_THAT(run.err, HasSubstr("npa=1 rdp=1"));
    EXPECT_THAT(run.err, HasSubstr("ads: request banner"));
}

}  // namespace
