// The game in its window: a screenshot of the showcase scene decoded and checked, and the
// command-line rules of windows, scenes and statistics. The window runs on SDL's offscreen
// driver (no X server needed); where that cannot make an OpenGL context the run is repeated
// under xvfb-run, and the test says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

#include "app/window_placement.h"
#include "engine/render/png_file.h"
#include "engine/store/key_value_store.h"
#include "scenes/showcase_scene.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

namespace {

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

// Sets an environment variable for the programs this test starts, and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
};

class WindowedGameTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::vector<std::string> DataArgs() { return {"--data-dir", (dir.Path() / "data").string()}; }
    // The saved game goes to the test's folder (given first, so a missing last value stays missing).
    test::ProgramResult Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = DataArgs();
        all.insert(all.end(), args.begin(), args.end());
        return test::RunProgram(BUSLINE_EXE, all, dir.Path());
    }
    // A windowed run on the offscreen driver, or under xvfb-run where that makes no GL context.
    test::ProgramResult RunWindowed(const std::vector<std::string>& args) {
        test::ProgramResult run;
        {
            ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
            run = Run(args);
        }
        if (run.exitCode == 1 && run.err.find("cannot open the game window") != std::string::npos) {
            std::cerr << "the offscreen driver made no OpenGL context here (" << run.err << "); trying xvfb-run\n";
            // A screen large enough for the default window (xvfb-run's own is 640x480).
            std::vector<std::string> wrapped = {"-a", "-s", "-screen 0 1920x1080x24", BUSLINE_EXE};
            for (auto& a : DataArgs()) wrapped.push_back(a);
            wrapped.insert(wrapped.end(), args.begin(), args.end());
            run = test::RunProgram(kXvfbRun, wrapped, dir.Path());
        }
        return run;
    }
};

// Distance of a pixel from the sky's gradient (between its horizon and top colours), in bytes.
float DistanceFromSky(const uint8_t* p) {
    const engine::Color a = scenes::kShowcaseSkyHorizon, b = scenes::kShowcaseSkyTop;
    const float ax = a.r * 255, ay = a.g * 255, az = a.b * 255;
    const float dx = b.r * 255 - ax, dy = b.g * 255 - ay, dz = b.b * 255 - az;
    float t = ((p[0] - ax) * dx + (p[1] - ay) * dy + (p[2] - az) * dz) / (dx * dx + dy * dy + dz * dz);
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = p[0] - (ax + dx * t), ey = p[1] - (ay + dy * t), ez = p[2] - (az + dz * t);
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

TEST_F(WindowedGameTest, ShowcaseScreenshotShowsSkyAboveASceneOfManyColours) {
    const auto png = dir.Path() / "out.png";
    const test::ProgramResult run =
        RunWindowed({"--scene", "showcase", "--seconds", "2", "--screenshot", png.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::string error;
    auto image = engine::ReadPng(png, &error);
    ASSERT_TRUE(image.has_value()) << error;
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    auto pixel = [&](int x, int y) { return &image->rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4]; };

    std::set<uint32_t> colours;
    for (size_t i = 0; i < image->rgba.size(); i += 4)
        colours.insert(image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 5000u) << "a flat or blank picture";

    // The top rows are sky, all across.
    for (int x = 0; x < 1280; x += 40)
        for (int y : {2, 20}) EXPECT_LT(DistanceFromSky(pixel(x, y)), 40.0f) << x << "," << y;
    // The middle holds the scene, not sky.
    int ground = 0;
    for (int y = 310; y < 410; y += 10)
        for (int x = 540; x < 740; x += 10) ground += DistanceFromSky(pixel(x, y)) > 60.0f;
    EXPECT_GT(ground, 180) << "of 200 samples in the middle";
}

// A pause shows an interstitial after the second of the ad-may-appear panel: paused 2.5 s into a
// level (its first-level hint dismissed), the test ad covers the dimmed game from about 3.5 s on.
TEST_F(WindowedGameTest, AFullScreenAdDrawsItsCardOverTheDimmedGame) {
    const auto png = dir.Path() / "ad.png";
    const auto script = dir.Path() / "pause.txt";
    std::ofstream(script) << "wait 2.5\ntap OnHintDismissClick\ntap OnPauseClick\nwait 2.5\nscreenshot " << png.string()
                          << "\n";
    const test::ProgramResult run =
        RunWindowed({"--play", "green", "1", "--ads", "fill=1,latency=0.2,length=6", "--script", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_THAT(run.err, HasSubstr("ads: show interstitial"));
    std::string error;
    auto image = engine::ReadPng(png, &error);
    ASSERT_TRUE(image.has_value()) << error;
    ASSERT_EQ(image->width, 1280);
    auto brightness = [&](int x, int y) {
        const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    };
    int card = 0, backdrop = 0;
    for (int x = 360; x < 920; x += 40) card += brightness(x, 180) > 200;  // the card's top margin
    for (int x = 480; x < 1260; x += 40) backdrop += brightness(x, 650) < 40;  // under the card
    EXPECT_GE(card, 13) << "of 14 samples on the card";
    EXPECT_GE(backdrop, 19) << "of 20 samples of the dimmed game";
}

// The window opens as it was left (the store's Window.* keys), --size overrides it for one run
// only, and a plain run keeps remembering it.
TEST_F(WindowedGameTest, TheRememberedWindowOpensAgainAndOneRunSizesAreNotKept) {
    const auto storeFile = dir.Path() / "data" / "store.sqlite";
    {
        engine::KeyValueStore store(storeFile);
        store.SetInt(app::kWindowWidthKey, 800);
        store.SetInt(app::kWindowHeightKey, 480);
        ASSERT_TRUE(store.Save());
    }
    const auto sizeOf = [](const std::filesystem::path& png) {
        std::string error;
        const auto image = engine::ReadPng(png, &error);
        return image ? std::to_string(image->width) + "x" + std::to_string(image->height) : error;
    };
    const auto remembered = [&] {
        engine::KeyValueStore store(storeFile);
        return std::to_string(store.GetInt(app::kWindowWidthKey)) + "x" + std::to_string(store.GetInt(app::kWindowHeightKey));
    };
    const auto once = dir.Path() / "once.png";
    auto run = RunWindowed({"--scene", "showcase", "--size", "640x360", "--seconds", "0.2", "--screenshot", once.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sizeOf(once), "640x360");
    // Xvfb's GLX refuses a swap interval: the log says so instead of claiming vsync.
    EXPECT_THAT(run.err, ContainsRegex("window: 640x360 centred, (vsync|no vsync \\(the driver refused it\\)) \\(for this run\\)"));
    EXPECT_EQ(remembered(), "800x480");

    const auto again = dir.Path() / "again.png";
    run = RunWindowed({"--scene", "showcase", "--seconds", "0.2", "--screenshot", again.string(), "--set", "VSync=false"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sizeOf(again), "800x480");
    EXPECT_THAT(run.err, HasSubstr("window: 800x480 centred, no vsync\n"));
    EXPECT_EQ(remembered(), "800x480");
}

TEST_F(WindowedGameTest, WindowRulesOfTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--headless", "--seconds", "1", "--screenshot", "x.png"}, 2, "screenshots need a window"},
        {{"--screenshot", "x.png"}, 2, "--screenshot needs --seconds"},
        {{"--screenshot"}, 2, "--screenshot needs a file name"},
        {{"--headless", "--scene", "Nowhere", "--seconds", "1"}, 2, "no scene named 'Nowhere'"},
        {{"--scene"}, 2, "--scene needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.status);
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
}

TEST_F(WindowedGameTest, WithoutAWindowItSuggestsHeadless) {
    ScopedEnv noVideo("SDL_VIDEODRIVER", "no-such-driver");
    auto r = Run({"--seconds", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot open the game window"));
    EXPECT_THAT(r.err, HasSubstr("--headless"));
}

TEST_F(WindowedGameTest, StatsReportFramesAndPercentilesAtExit) {
    auto r = Run({"--headless", "--scene", "showcase", "--seconds", "1", "--stats"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("frames drawn: 60\n"));
    for (const char* part : {"whole frame", "simulation", "rendering", "median", "p95", "p99"}) EXPECT_THAT(r.out, HasSubstr(part));
}

}  // namespace
