// How the game starts and stops as a whole program: which render quality it picks, settings
// files it cannot use, a start without a display, library noise on stderr, and quitting on a
// signal with the game saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>

#include "engine/store/key_value_store.h"
#include "launch.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// An assets folder of a test's own needs the game's bus files beside the settings it tries.
void CopyBusesInto(const fs::path& assets) {
    fs::create_directories(assets);
    fs::copy(BUSLINE_SOURCE_DIR "/assets/vehicles", assets / "vehicles", fs::copy_options::recursive);
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class GameStartTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path data = dir.Path() / "data";

    test::ProgramResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return test::RunProgram(BUSLINE_EXE, args, dir.Path());
    }
    // A saved game holding these integers, as an earlier run would have left it.
    void Save(const std::vector<std::pair<std::string, int>>& ints) {
        engine::KeyValueStore store(data / "store.sqlite");
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        ASSERT_TRUE(store.Save());
    }
};

TEST_F(GameStartTest, RenderQualityComesFromTheFlagElseTheSavedSettingElseMedium) {
    const struct {
        std::optional<int> saved;
        std::vector<std::string> flag;
        const char* line;
    } cases[] = {
        {std::nullopt, {}, "render: quality 1 (the default)\n"},
        {0, {}, "render: quality 0 (the saved Graphics setting)\n"},
        {2, {}, "render: quality 2 (the saved Graphics setting)\n"},
        {7, {}, "render: quality 2 (the saved Graphics setting 7 is not 0..2)\n"},
        {-3, {}, "render: quality 0 (the saved Graphics setting -3 is not 0..2)\n"},
        {std::nullopt, {"--quality", "0"}, "render: quality 0 (--quality)\n"},
        {0, {"--quality", "2"}, "render: quality 2 (--quality)\n"},
        {9, {"--quality", "1"}, "render: quality 1 (--quality)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fs::remove_all(data);
        if (c.saved) Save({{"Graphics", *c.saved}});
        std::vector<std::string> args = {"--headless", "--seconds", "0.1"};
        args.insert(args.end(), c.flag.begin(), c.flag.end());
        auto r = Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.line));
        EXPECT_EQ(CountOf(r.err, "render: "), 1u) << r.err;
    }
}

// Each settings file the game cannot use is one log line, and the game runs on its defaults.
TEST_F(GameStartTest, UnusableSettingsFilesLeaveTheDefaultsAndOneLogLine) {
    using Make = std::function<bool(const fs::path&)>;
    auto text = [](std::string body) -> Make {
        return [body](const fs::path& p) { return static_cast<bool>(std::ofstream(p) << body); };
    };
    const struct {
        const char* name;
        Make make;
        const char* reason;
    } cases[] = {
        {"number beyond a double", text(R"({"PrivacyLink": "https://a.example", "X": 1e999})"), "number overflow"},
        {"401-digit integer", text("{\"X\": 1" + std::string(400, '7') + "}"), "number overflow"},
        {"FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, "is not a regular file"},
        {"link to /dev/zero",
         [](const fs::path& p) {
             std::error_code ec;
             fs::create_symlink("/dev/zero", p, ec);
             return !ec;
         },
         "is not a regular file"},
        {"larger than the cap", text("{}" + std::string(2 << 20, ' ')), "is larger than 1048576 bytes"},
        {"not JSON", text("PrivacyLink=https://a.example"), "malformed JSON at line 1, column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = dir.Path() / "assets";
        fs::remove_all(assets);
        CopyBusesInto(assets);
        fs::create_directories(assets / "config");
        ASSERT_TRUE(c.make(assets / "config" / "settings.json"));
        auto r = Run({"--headless", "--assets", assets.string(), "--seconds", "0.1"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.reason));
        EXPECT_THAT(r.err, HasSubstr("; using built-in defaults\n"));
        EXPECT_EQ(CountOf(r.err, "settings: "), 1u) << r.err;
    }
}

TEST_F(GameStartTest, SettingsTheGameCannotUseAreLoggedAndLeftOut) {
    const fs::path assets = dir.Path() / "assets";
    CopyBusesInto(assets);
    fs::create_directories(assets / "config");
    std::ofstream(assets / "config" / "settings.json")
        << R"({"PrivacyLink": 5, "Volume": 3, "AdNetwork": "fill=9", "MoreGamesLink": "https://a.example/games"})";
    auto r = Run({"--headless", "--assets", assets.string(), "--seconds", "0.1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("settings.json: PrivacyLink needs an http(s) link with a host, not '5'; using its default\n"));
    EXPECT_THAT(r.err, HasSubstr("settings.json: the game has no setting 'Volume'; it is not used\n"));
    EXPECT_THAT(r.err, HasSubstr("settings.json: AdNetwork bad ads profile"));
    EXPECT_EQ(CountOf(r.err, "settings: "), 3u) << r.err;
}

// SDL_VIDEODRIVER=offscreen stays a way to run windowed without a display (the screenshot
// tests use it); without it, a missing display is said in one line.
TEST_F(GameStartTest, AWindowedStartWithoutADisplaySaysSoAndSuggestsHeadless) {
    const struct {
        test::EnvironmentChanges env;
        const char* reason;
    } cases[] = {
        {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
         "no display found: DISPLAY and WAYLAND_DISPLAY are not set"},
        {{{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
         "cannot reach the X display :97"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto r = test::RunWith(BUSLINE_EXE, {"--data-dir", data.string(), "--seconds", "1"}, c.env,
                               (dir.Path() / "out").string(), dir.Path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err, HasSubstr(std::string("busline: cannot open the game window: ") + c.reason +
                                     "; to run without a window, use --headless\n"));
        EXPECT_EQ(CountOf(r.err, "busline: "), 1u) << r.err;
    }
}

// Without a sound card alsa-lib would print eight lines of its own; the game's one line stays.
TEST_F(GameStartTest, SoundLibrariesPrintNothingOfTheirOwn) {
    auto r = test::RunWith(BUSLINE_EXE, {"--data-dir", data.string(), "--seconds", "0.2"},
                           {{"SDL_VIDEODRIVER", "offscreen"}}, (dir.Path() / "out").string(), dir.Path());
    EXPECT_THAT(r.err, Not(HasSubstr("ALSA lib")));
    EXPECT_LE(CountOf(r.err, "audio: "), 1u) << r.err;
}

// A signal to quit saves and quits as the end of a run does. The saved game of an earlier run
// has progress but no unlocked bus, so the first bus is unlocked in memory only and reaches the
// file only through the save at quit (SIGKILL, which cannot be handled, shows the difference).
TEST_F(GameStartTest, QuitSignalsSaveTheGameAndExitZero) {
    const struct {
        int signal;
        const char* name;
        bool saves;
    } cases[] = {
        {SIGINT, "SIGINT", true},
        {SIGTERM, "SIGTERM", true},
        {SIGHUP, "SIGHUP", true},
        {SIGKILL, "SIGKILL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        Save({{"Curreny", 50}, {"Level2IsLocked", 0}, {"OffLevel2IsLocked", 0}, {"CityLevel2IsLocked", 0}});
        // The time limit only bounds a run that never shows the line waited for.
        test::RunningProgram game(BUSLINE_EXE,
                                  {"--headless", "--data-dir", data.string(), "--ads", "off", "--seconds", "600"});
        ASSERT_TRUE(game.Started());
        // The ad service's first requests come after the game manager, created before it, has started.
        ASSERT_TRUE(game.WaitForLine("ads: request rewarded_interstitial"));
        game.Signal(c.signal);
        const test::ProgramResult r = game.Finish();
        engine::KeyValueStore store(data / "store.sqlite");
        if (c.saves) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_THAT(r.err, HasSubstr(std::string("quit: ") + c.name + "; saving the game and quitting\n"));
            EXPECT_TRUE(store.HasKey("Bus1IsLocked"));
        } else {
            EXPECT_EQ(r.exitCode, -1);
            EXPECT_FALSE(store.HasKey("Bus1IsLocked"));
        }
        EXPECT_EQ(store.GetInt("Curreny", 0), 50);
    }
}

}  // namespace
