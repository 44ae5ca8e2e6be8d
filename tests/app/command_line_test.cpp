// The executable as a player or a script meets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "launch.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs the game's executable with a given command line and judges it from outside, by its exit
// code, its standard output and its standard error. Refused options, folders and bus files are
// expected to end with 2, output that cannot be written with 1, and good runs with 0. Each test
// gets its own temporary folder, so the tests share no saved game. Within one test, state passes
// between runs only through the data folder: a short headless run writes the store there, and a
// second run with --print-store reads it back as text.
class BuslineTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Must stay declared below the temporary folder, because members are initialised in order of
    // declaration and this path is built from that one. It is only a path: nothing here creates
    // the folder, so a test can check that a refused run left none behind, and a test that needs
    // it beforehand creates it itself.
    std::filesystem::path data = dir.Path() / "data";

    // Adds no options of its own. A test that plays or reads a saved game has to pass --data-dir
    // itself, with the same folder for both runs.
    test::ProgramResult Run(std::vector<std::string> args) { return test::RunProgram(BUSLINE_EXE, args, dir.Path()); }
};

TEST_F(BuslineTest, HelpListsTheOptions) {
    auto r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seconds", "--data-dir", "--print-store", "--set", "--quality", "--check-level FILE..."})
        EXPECT_THAT(r.out, HasSubstr(flag));
}

TEST_F(BuslineTest, HelpListsTheScenesAndTheSettings) {
    auto r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The line is matched through its line break, so a scene added, renamed or moved in the list
    // fails here until this text is changed with it.
    EXPECT_THAT(r.out, HasSubstr("Scenes: Loading, MainMenu, GamePlay, DirectPlay, showcase\n"));
    // The search text is a line break, two spaces, the key and a space. A key therefore counts
    // only where it starts its own entry in the list, not where another entry's description
    // mentions it.
    for (const char* key :
         {"AdNetwork", "MoreGamesLink", "PackageIdentifier", "PrivacyLink", "StoreAppDetailsUrl", "debug.routeHelpers",
          "crosspromo.host"})
        EXPECT_THAT(r.out, HasSubstr(std::string("\n  ") + key + " "));
}

TEST_F(BuslineTest, VersionIsTheProjectsAndTheHelpNamesTheWindowOptions) {
    auto r = Run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // Compared whole, not searched: one extra word or line would break scripts that read the
    // version, and the next check wants standard error empty for the same reason.
    EXPECT_EQ(r.out, std::string("busline ") + BUSLINE_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    auto help = Run({"--help"});
    for (const char* flag : {"--version", "--fullscreen", "--windowed", "--size WxH"}) EXPECT_THAT(help.out, HasSubstr(flag));
    EXPECT_THAT(help.out, HasSubstr("\n  VSync "));
}

// Good sizes parse (the limits included): with --headless only the pairing is refused.
TEST_F(BuslineTest, GoodWindowFlagsAndVsyncSettingParse) {
    auto r = Run({"--headless", "--data-dir", data.string(), "--seconds", "0.1", "--set", "VSync=false"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("settings:")));
    // The smallest and the largest size allowed, with a common one between. The values just
    // outside (319 wide, 199 high, 16385 wide) are in the table of bad command lines, so moving a
    // limit means changing both places.
    for (const char* size : {"320x200", "1280x720", "16384x16384"}) {
        SCOPED_TRACE(size);
        auto bad = Run({"--size", size, "--headless"});
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_THAT(bad.err, HasSubstr("--size sets the window"));  // parsed; only the pairing is refused
    }
}

TEST_F(BuslineTest, OutputThatCannotBeWrittenIsAFailure) {
    // The fourth argument is where standard output goes. On Linux every write to /dev/full fails
    // with "No space left on device", so the help text is lost although the command line is good;
    // that is why 1 is expected and not 2.
    auto r = test::RunWith(BUSLINE_EXE, {"--help"}, {}, "/dev/full", dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("busline: cannot write to standard output: No space left on device"));
}

TEST_F(BuslineTest, BadCommandLinesSayWhatIsWrongAndExitWithTwo) {
    // One row is one whole command line. Where two options clash, some rows give them in both
    // orders, as with --fullscreen and --windowed, and expect the same message, so the wording
    // must not depend on which came first. The row with 1e999 is a number too large for a double
    // and has to be refused like a negative one.
    const struct {
        std::vector<std::string> args;
        // Only a part of the message, searched for in standard error. Once one row has pinned the
        // full sentence, its neighbours often give just the rejected value, such as "not '16'".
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
        // A value that is itself an option: the value was forgotten.
        {{"--data-dir", "--headless"}, "--data-dir needs a folder, not the option '--headless'"},
        {{"--assets", "--help"}, "--assets needs a folder, not the option '--help'"},
        {{"--set", "-h"}, "--set needs KEY=VALUE, not the option '-h'"},
        {{"--scene", "--seconds", "1"}, "--scene needs a scene name, not the option '--seconds'"},
        {{"--assets", ""}, "--assets needs a folder, not an empty text"},
        // Only the settings the game reads, each with a value it can use.
        {{"--set", "Colour=red"}, "there is no setting 'Colour'; the settings are AdNetwork ("},
        {{"--set", "privacylink=https://a.example"}, "there is no setting 'privacylink'"},
        {{"--set", "PrivacyLink=42"}, "--set PrivacyLink: needs an http(s) link with a host, not '42'"},
        {{"--set", "MoreGamesLink=ftp://a.example/"}, "--set MoreGamesLink: needs an http(s) link"},
        {{"--set", "StoreAppDetailsUrl="}, "--set StoreAppDetailsUrl: needs an http(s) link"},
        {{"--set", "PackageIdentifier=org..game"}, "--set PackageIdentifier: needs a package identifier"},
        {{"--set", "PackageIdentifier=busline"}, "--set PackageIdentifier: needs a package identifier"},
        {{"--set", "AdNetwork=fill=2"}, "--set AdNetwork: bad ads profile"},
        {{"--set", "AdNetwork="}, "--set AdNetwork: the ads profile is empty"},
        {{"--scene", "Nowhere"}, "there is no scene named 'Nowhere'; the scenes are Loading, MainMenu, GamePlay, DirectPlay, showcase"},
        // Opening a level directly: a mode, a level 1-15, a bus 1-4.
        {{"--play"}, "--play needs a mode (green, snow or city) and a level (1-15)"},
        {{"--play", "green"}, "--play needs a level (1-15) after the mode"},
        {{"--play", "desert", "1"}, "--play: the mode is green, snow or city, not 'desert'"},
        {{"--play", "Green", "1"}, "not 'Green'"},
        {{"--play", "snow", "0"}, "--play: the level is a number from 1 to 15, not '0'"},
        {{"--play", "snow", "16"}, "not '16'"},
        {{"--autoplay", "city", "2x"}, "--autoplay: the level is a number from 1 to 15, not '2x'"},
        {{"--play", "green", "--headless"}, "--play needs a level (1-15) after the mode, not the option '--headless'"},
        {{"--play", "green", "1", "--bus", "5"}, "--bus: the bus is a number from 1 to 4, not '5'"},
        {{"--play", "green", "1", "--bus", "0"}, "not '0'"},
        {{"--bus", "2"}, "--bus goes with --play or --autoplay"},
        {{"--play", "green", "1", "--autoplay", "green", "2"}, "--autoplay: a level is already chosen"},
        {{"--play", "green", "1", "--scene", "showcase"}, "--play opens its level: it cannot go with --scene"},
        {{"--autoplay", "green", "1", "--print-store"}, "--autoplay opens its level: it cannot go with --print-store"},
        {{"--check-level"}, "--check-level needs one or more level files"},
        {{"--check-level", "--headless"}, "--check-level needs one or more level files"},
        {{"--check-level", "a.json", "--play", "green", "1"}, "--check-level only checks files: it cannot go with --play"},
        {{"--quality"}, "--quality needs"},
        {{"--quality", "3"}, "--quality needs 0 (low), 1 (medium) or 2 (high), not '3'"},
        {{"--quality", "-1"}, "not '-1'"},
        {{"--quality", "1.5"}, "not '1.5'"},
        {{"--quality", "high"}, "not 'high'"},
        // The window of one run: WIDTHxHEIGHT in plain decimal within the limits, one mode.
        {{"--size"}, "--size needs a window size WIDTHxHEIGHT"},
        {{"--size", "--fullscreen"}, "--size needs a window size WIDTHxHEIGHT, not the option '--fullscreen'"},
        {{"--size", "800"}, "--size needs WIDTHxHEIGHT in pixels such as 1280x720 (at least 320x200, at most 16384 a side), not '800'"},
        {{"--size", "800x"}, "not '800x'"},
        {{"--size", "x600"}, "not 'x600'"},
        {{"--size", "800X600"}, "not '800X600'"},
        {{"--size", "800x600x2"}, "not '800x600x2'"},
        {{"--size", "+800x600"}, "not '+800x600'"},
        {{"--size", "0800x600"}, "not '0800x600'"},
        {{"--size", " 800x600"}, "not ' 800x600'"},
        {{"--size", "800x-600"}, "not '800x-600'"},
        {{"--size", "319x600"}, "not '319x600'"},
        {{"--size", "800x199"}, "not '800x199'"},
        {{"--size", "16385x600"}, "not '16385x600'"},
        {{"--size", "99999999999x600"}, "not '99999999999x600'"},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed cannot both be used"},
        {{"--windowed", "--fullscreen"}, "--fullscreen and --windowed cannot both be used"},
        {{"--headless", "--size", "800x600"}, "--size sets the window: it cannot be used with --headless"},
        {{"--fullscreen", "--headless"}, "--fullscreen sets the window: it cannot be used with --headless"},
        {{"--headless", "--windowed"}, "--windowed sets the window: it cannot be used with --headless"},
        {{"--set", "VSync=maybe"}, "--set VSync: needs true or false, not 'maybe'"},
        {{"--set", "VSync="}, "--set VSync: needs true or false, not ''"},
    };
    for (const auto& c : cases) {
        // The checks below are the same lines for every row, so without this trace a failure would
        // not tell which command line caused it.
        SCOPED_TRACE(c.message);
        auto r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // One line break means one line in all: a usage text or a second complaint after the first
        // would fail here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

TEST_F(BuslineTest, WrongSetValuesListEveryKnownSetting) {
    // The two ways to go wrong: a key that does not exist, and a known key with a value it cannot
    // take. Both must answer with the list of settings.
    for (const char* assignment : {"Colour=red", "PrivacyLink=42"}) {
        SCOPED_TRACE(assignment);
        auto r = Run({"--set", assignment});
        EXPECT_EQ(r.exitCode, 2);
        // The space and bracket after each key match its entry in the list. For PrivacyLink=42 the
        // complaint itself also names the key, but with a colon after it, so that mention cannot
        // pass for the entry.
        for (const char* key : {"AdNetwork (", "MoreGamesLink (", "PackageIdentifier (", "PrivacyLink (", "StoreAppDetailsUrl (", "VSync ("})
            EXPECT_THAT(r.err, HasSubstr(key));
    }
}

// The ad network's setting goes through the very check of --ads: the same words come back.
TEST_F(BuslineTest, AdNetworkSettingIsCheckedAsAdsIs) {
    for (const char* profile : {"fill=2", "speed=1", "fill=0.5,,latency=1", "latency=-1"}) {
        SCOPED_TRACE(profile);
        auto ads = Run({"--ads", profile});
        auto set = Run({"--set", std::string("AdNetwork=") + profile});
        // Both runs must have been refused before their messages are cut up and compared; an
        // accepted profile would leave no reason to compare.
        ASSERT_EQ(ads.exitCode, 2);
        ASSERT_EQ(set.exitCode, 2);
        // Cuts the fixed start off the --ads message and keeps the reason with its line break.
        // From "busline: --ads: REASON" and a line break, the next line drops that last character
        // and expects "--set AdNetwork: REASON; the settings are" in the other run's output.
        const std::string why = ads.err.substr(std::string("busline: --ads: ").size());
        EXPECT_THAT(set.err, HasSubstr("--set AdNetwork: " + why.substr(0, why.size() - 1) + "; the settings are"));
    }
}

TEST_F(BuslineTest, GoodSettingsAreTakenAndTheGameRuns) {
    // The last link holds a second equals sign, in "?x=1", so KEY=VALUE has to be split at the
    // first one only. The package identifier tries an underscore and a digit in its last part.
    auto r = Run({"--headless", "--data-dir", data.string(), "--seconds", "0.1", "--set",
                  "PrivacyLink=https://a.example/privacy", "--set", "AdNetwork=off", "--set",
                  "PackageIdentifier=org.busline.beta_2", "--set", "MoreGamesLink=https://a.example/?x=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("settings:")));
}

// Folders are checked before anything runs: no saved game is made, no window is opened.
TEST_F(BuslineTest, FoldersThatCannotServeAreRefusedBeforeTheRun) {
    std::filesystem::create_directories(dir.Path() / "empty");
    std::ofstream(dir.Path() / "plain-file") << "x";
    const std::string missing = (dir.Path() / "missing").string();
    // None of these rows has --headless, so the refusal has to come before the window for the test
    // to pass on a machine without a display.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--assets", missing}, "--assets: there is no folder '" + missing + "'"},
        {{"--assets", (dir.Path() / "plain-file").string()}, "is not a folder"},
        {{"--assets", (dir.Path() / "empty").string()}, "does not hold the game's data (no config/settings.json)"},
        {{"--seconds", "1", "--screenshot", missing + "/shot.png"},
         "--screenshot: the folder '" + missing + "' does not exist"},
        {{"--seconds", "1", "--screenshot", (dir.Path() / "plain-file" / "shot.png").string()}, "does not exist"},
        {{"--seconds", "1", "--screenshot", (dir.Path() / "empty").string()}, "is a folder, not a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The data folder is a usable one and is named in every run, so the folder under test is
        // the only thing to refuse.
        std::vector<std::string> args = {"--data-dir", data.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The run was told to use this folder, so its absence shows that the refusal came before
        // any saved game was opened.
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// A bus file that cannot be used stops the start with its file and field named, whichever bus
// the player would pick later.
TEST_F(BuslineTest, ABadBusFileStopsTheStartAndNamesTheFileAndField) {
    const auto assets = dir.Path() / "assets";
    // The test damages bus files, so it works on a full copy and leaves the source tree as it was.
    // Everything else in the copy stays valid, which leaves the bus file as the only reason to
    // stop.
    std::filesystem::copy(BUSLINE_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
    const struct {
        const char* file;
        std::string text;  // empty: the file is removed
        std::string message;
    } cases[] = {
        {"bus2.json", "{", "bus2.json"},
        {"bus3.json", "", "bus3.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = assets / "vehicles" / c.file;
        // The good file waits beside the broken one as, for example, bus2.json.good.
        const auto good = path.string() + ".good";
        std::filesystem::copy_file(path, good);
        // In the other branch the stream is a temporary that closes at the end of its statement,
        // so the new text is on disk before the game starts.
        if (c.text.empty())
            std::filesystem::remove(path);
        else
            std::ofstream(path, std::ios::trunc) << c.text;
        auto r = Run({"--headless", "--data-dir", data.string(), "--seconds", "0.1", "--assets", assets.string()});
        // This and the next check do not leave the test when they fail, so the rename below still
        // restores the file and the next row starts with a single bad bus file.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // Renaming replaces the damaged file, or fills the gap where it was removed, and frees the
        // .good name.
        std::filesystem::rename(good, path);
    }
    // A field of the wrong type is named with its path in the file.
    const auto bus4 = assets / "vehicles" / "bus4.json";
    std::ifstream in(bus4);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find("\"mass_kg\"");
    ASSERT_NE(at, std::string::npos) << text;
    // The value runs from just after the colon to the next comma or closing brace. A text such as
    // "mass_kg": 9000, becomes "mass_kg": "heavy", which is still valid JSON, so the complaint
    // must be about the type and not about the syntax.
    const auto colon = text.find(':', at), end = text.find_first_of(",}", colon);
    text.replace(colon + 1, end - colon - 1, " \"heavy\"");
    std::ofstream(bus4, std::ios::trunc) << text;
    auto r = Run({"--headless", "--data-dir", data.string(), "--seconds", "0.1", "--assets", assets.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("bus4.json: body.mass_kg: expected a number"));
}

TEST_F(BuslineTest, HeadlessRunSavesTheFirstRunState) {
    auto run = Run({"--headless", "--data-dir", data.string(), "--seconds", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // The line break at the end of each text closes the value: without it, Curreny=100 would also
    // be found in Curreny=1000. The key is spelt this way in the store, so the test has to spell
    // it the same.
    for (const char* line : {"Curreny=100\n", "Bus1IsLocked=0\n", "Level1IsLocked=0\n", "OffLevel1IsLocked=0\n",
                             "CityLevel1IsLocked=0\n"})
        EXPECT_THAT(printed.out, HasSubstr(line));
    // Sorted, one key a line.
    std::vector<std::string> lines;
    std::istringstream in(printed.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Plain string order, compared character by character, so a key with Level10 comes before the
    // same key with Level2. An empty list would count as sorted, but the searches above have
    // already failed in that case.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

TEST_F(BuslineTest, StoreOfRandomBytesIsSetAsideAndTheGameRunsOnDefaults) {
    std::filesystem::create_directories(data);
    {
        // The inner block closes the file, and so writes out its last bytes, before the game opens
        // it.
        std::ofstream garbage(data / "store.sqlite", std::ios::binary);
        // A fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
        std::mt19937 gen(1234);
        for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>(gen() & 0xff));
    }
    auto run = Run({"--headless", "--data-dir", data.string(), "--seconds", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("set it aside"));
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    EXPECT_THAT(printed.out, HasSubstr("Curreny=100\n"));
    size_t asideFiles = 0;
    // Each name that contains "damaged" adds one. Exactly one is wanted: none would mean the
    // player's old file was thrown away, and two that the --print-store run had set a store aside
    // again.
    for (const auto& e : std::filesystem::directory_iterator(data))
        asideFiles += e.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_EQ(asideFiles, 1u);
}

TEST_F(BuslineTest, ProgressOfAnEarlierRunIsKept) {
    // Both runs must end well, or the balance printed afterwards would say nothing about a second
    // start. A second grant of the starting coins would show as 200.
    ASSERT_EQ(Run({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}).exitCode, 0);
    ASSERT_EQ(Run({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}).exitCode, 0);
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    EXPECT_THAT(printed.out, HasSubstr("Curreny=100\n"));  // granted once, not twice
}

TEST_F(BuslineTest, PrintStoreOfAnEmptyFolderPrintsNothing) {
    // No game has run in this folder, and it does not even exist yet. Printing must succeed with
    // no output at all, so it may not fill in the first-run values, such as the 100 coins, that a
    // headless run stores.
    auto printed = Run({"--data-dir", data.string(), "--print-store"});
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.out, "");
}

}  // namespace
