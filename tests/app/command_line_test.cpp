// The executable as a player or a script meets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

class BuslineTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path data = dir.Path() / "data";

    test::ProgramResult Run(std::vector<std::string> args) { return test::RunProgram(BUSLINE_EXE, args, dir.Path()); }
};

TEST_F(BuslineTest, HelpListsTheOptions) {
    auto r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seconds", "--data-dir", "--print-store", "--set"})
        EXPECT_THAT(r.out, HasSubstr(flag));
}

TEST_F(BuslineTest, BadCommandLinesSayWhatIsWrongAndExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--seconds"}, "--seconds needs"},
        {{"--seconds", "abc"}, "not 'abc'"},
        {{"--seconds", "-1"}, "positive"},
        {{"--seconds", "1e999"}, "positive"},
        {{"--set", "novalue"}, "KEY=VALUE"},
        {{"--set", "=v"}, "KEY=VALUE"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--seed", "x"}, "--seed needs"},
        {{"--ads"}, "--ads needs"},
        {{"--ads", "fill=2"}, "fill"},
        {{"--ads", "speed=1"}, "speed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

TEST_F(BuslineTest, HeadlessRunSavesTheFirstRunState) {
    auto run = Run({"--headless", "--data-dir", data.string(), "--seconds", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    for (const char* line : {"Curreny=100\n", "Bus1IsLocked=0\n", "Level1IsLocked=0\n", "OffLevel1IsLocked=0\n",
                             "CityLevel1IsLocked=0\n"})
        EXPECT_THAT(printed.out, HasSubstr(line));
    // Sorted, one key a line.
    std::vector<std::string> lines;
    std::istringstream in(printed.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

TEST_F(BuslineTest, StoreOfRandomBytesIsSetAsideAndTheGameRunsOnDefaults) {
    std::filesystem::create_directories(data);
    {
        std::ofstream garbage(data / "store.sqlite", std::ios::binary);
        std::mt19937 gen(1234);
        for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>(gen() & 0xff));
    }
    auto run = Run({"--headless", "--data-dir", data.string(), "--seconds", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("set it aside"));
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    EXPECT_THAT(printed.out, HasSubstr("Curreny=100\n"));
    size_t asideFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(data))
        asideFiles += e.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_EQ(asideFiles, 1u);
}

TEST_F(BuslineTest, ProgressOfAnEarlierRunIsKept) {
    ASSERT_EQ(Run({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}).exitCode, 0);
    ASSERT_EQ(Run({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}).exitCode, 0);
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    EXPECT_THAT(printed.out, HasSubstr("Curreny=100\n"));  // granted once, not twice
}

TEST_F(BuslineTest, PrintStoreOfAnEmptyFolderPrintsNothing) {
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.out, "");
}

}  // namespace
