// The data folder as a game claims it: one that cannot be used stops the start, and only one
// running game may use a folder at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "run_busline.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Starts the game as a separate process on data folders in different states and judges it by its
// exit code, its stderr and what is left on disk. The fixture gives the path of a data folder that
// does not exist yet, so a test first makes the state it needs. One parameterised test covers
// places that cannot hold a data folder; the other two cover a folder in use, first with the lock
// taken by the test itself, then with a game running in the background. A refused start must give
// exit code 2.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unprivileged run has to reach the data folder.
        fs::permissions(dir_.Path(), fs::perms(0755));
    }
    test::ProgramResult Run(const std::vector<std::string>& args, bool unprivileged = false) {
        test::RunSettings settings;
        settings.unprivileged = unprivileged;
        return test::RunProgramWith(BUSLINE_EXE, args, dir_.Path(), settings);
    }
    test::ProgramResult RunGame(const fs::path& data, const std::string& seconds = "0.1") {
        return Run({"--headless", "--seconds", seconds, "--data-dir", data.string()});
    }

    test::TempDir dir_;
    // Built from dir_, so it has to stay declared after it: members are initialised in declaration
    // order.
    const fs::path data_ = dir_.Path() / "data";
};

struct UnusableCase {
    std::string name;
    // Makes the place and gives the --data-dir to pass.
    std::function<fs::path(const fs::path& data)> make;
    std::string errSays;
    bool unprivileged = false;  // permission bits do not stop root
};

// GoogleTest finds this by argument lookup and shows the case name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const UnusableCase& unusable, std::ostream* out) { *out << unusable.name; }

const UnusableCase kUnusableCases[] = {
    {"IsAFile",
     [](const fs::path& data) {
         // The temporary stream closes at the end of the statement, so the text is on disk before
         // the game starts.
         std::ofstream(data) << "a file where the folder should be";
         return data;
     },
     "is not a folder"},
    {"IsInsideAFile",
     [](const fs::path& data) {
         std::ofstream(data) << "a file where a folder should be";
         // A path below a regular file cannot be created even by root, so this case needs no
         // dropped rights.
         return data / "busline";
     },
     "cannot make the data folder"},
    {"IsNotWritable",
     [](const fs::path& data) {
         fs::create_directories(data);
         // Reading and entering stay allowed, so the folder can still be listed; only creating
         // files in it is refused.
         fs::permissions(data, fs::perms(0555));
         return data;
     },
     "cannot save in the data folder", true},
};

class UnusableDataFolderTest : public DataFolderTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableDataFolderTest, StopsTheStartWithTwoAndOneLine) {
    const fs::path dataDir = GetParam().make(data_);
    // Taken after make has run and on data_ rather than dataDir, which for IsInsideAFile is a path
    // that cannot exist.
    const auto before = test::FolderListing(data_);
    // The five seconds only bound a run that wrongly gets past the start.
    const auto run = Run({"--headless", "--seconds", "5", "--data-dir", dataDir.string()}, GetParam().unprivileged);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(GetParam().errSays));
    EXPECT_THAT(run.err, HasSubstr(dataDir.string()));
    EXPECT_THAT(run.err, Not(HasSubstr("in memory only")));
    // Counting newlines catches a second message that the substring checks above would let
    // through.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(test::FolderListing(data_), before);
}

INSTANTIATE_TEST_SUITE_P(Places, UnusableDataFolderTest, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& test) { return test.param.name; });

TEST_F(DataFolderTest, ASecondGameOnAHeldFolderExitsWithTwoAndTouchesNothing) {
    fs::create_directories(data_);
    {
        // Lives until the inner scope closes. The listing comes after it, so the lock file is part
        // of both listings and only changes by the refused game count.
        test::HeldLock firstGame(data_ / "busline.lock");
        const auto before = test::FolderListing(data_);
        const auto second = RunGame(data_);
        EXPECT_EQ(second.exitCode, 2) << second.err;
        EXPECT_THAT(second.err, HasSubstr("another copy of the game is running with the data folder " + data_.string()));
        EXPECT_EQ(test::FolderListing(data_), before);
    }
    // The same folder works once the lock is gone, which shows that the lock caused the refusal.
    const auto afterRelease = RunGame(data_);
    EXPECT_EQ(afterRelease.exitCode, 0) << afterRelease.err;
    EXPECT_TRUE(fs::is_regular_file(data_ / "store.sqlite"));
}

TEST_F(DataFolderTest, ARunningGameHoldsItsFolderUntilItsProcessEndsEvenByKill) {
    ASSERT_EQ(RunGame(data_).exitCode, 0);  // a store with the first run's state
    // A million seconds is over eleven days, so within this test the game ends by the kill and not
    // by its time limit.
    test::BackgroundProgram first(BUSLINE_EXE, {"--headless", "--seconds", "1000000", "--data-dir", data_.string()},
                                  dir_.Path());
    // The game writes its process id in the lock file once it holds the lock: wait for that,
    // in short steps, for a bounded time.
    const std::string holder = std::to_string(first.Pid()) + "\n";
    // 2000 steps of 5 ms give at least ten seconds of waiting; a game that has already ended stops
    // the loop at once.
    for (int attempt = 0; attempt < 2000 && first.Running(); ++attempt) {
        // The whole text has to match, newline included, so a partly written id such as "12" for
        // process 1234 is not taken as ready.
        if (test::ReadWholeFile(data_ / "busline.lock") == holder) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop also ends on a timeout or a dead game, so the file is checked again before anything
    // relies on the lock.
    ASSERT_EQ(test::ReadWholeFile(data_ / "busline.lock"), holder) << first.Err();

    const auto second = RunGame(data_);
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_THAT(second.err, HasSubstr("(process " + std::to_string(first.Pid()) + ")"));

    const auto printed = Run({"--print-store", "--data-dir", data_.string()});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_THAT(printed.out, HasSubstr("Curreny=100\n"));

    // Confirms that the holder outlived both runs above, so the refusal came from a live game and
    // the kill is what ends it.
    ASSERT_TRUE(first.Running()) << first.Err();
    first.Kill();
    // The new game must start on what the killed one left, without setting the store aside.
    const auto afterKill = RunGame(data_);
    EXPECT_EQ(afterKill.exitCode, 0) << afterKill.err;
    EXPECT_THAT(afterKill.err, Not(HasSubstr("set it aside")));
}

}  // namespace
