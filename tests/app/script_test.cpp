// Scripted play: the executable runs small scripts written here and those kept under
// tests/app/scripts/, headless unless a case says otherwise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/png_file.h"
#include "launch.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// Taken from the source folder that the build passes in as a macro, so these scripts are read
// where they are kept, while everything a test writes goes to its own temporary folder.
const fs::path kKeptScripts = fs::path(BUSLINE_SOURCE_DIR) / "tests" / "app" / "scripts";

// Run writes a text to a file and hands it to RunFile, which starts the game on it; Store then
// asks the executable what was saved. GoogleTest builds a new fixture for each test, so tests
// share nothing, but runs within one test use the same data folder and the later ones see what the
// earlier ones stored.
class ScriptTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Has to stay below `dir`: members are initialised in the order they are declared, and this
    // one reads dir.Path(). Only the path is worked out here. The folder itself is not created,
    // which the malformed-line test relies on.
    fs::path data = dir.Path() / "data";

    // Binary mode keeps line ends exactly as the test gives them. The unnamed stream is destroyed
    // at the end of its statement, so the text is flushed and the file closed before the path is
    // returned and a game opens it. Writing the same name again replaces the earlier text.
    fs::path Write(const std::string& text, const std::string& name = "script.txt") {
        const fs::path file = dir.Path() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Adds `extra` after the fixed arguments, which already include --headless, so a test that
    // needs a window has to build its own argument list.
    test::ProgramResult RunFile(const fs::path& script, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--script", script.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::RunProgram(BUSLINE_EXE, args, dir.Path());
    }
    // The text lands in script.txt, the default name of Write, which is why the messages expected
    // after a Run begin with "script.txt:" and a line number.
    test::ProgramResult Run(const std::string& text, const std::vector<std::string>& extra = {}) {
        return RunFile(Write(text), extra);
    }
    // Starts the executable a second time on the same data folder, so it shows what reached the
    // disk and not what the game held in memory. The result is the standard output, tested below
    // for "Key=value" lines.
    std::string Store() {
        return test::RunProgram(BUSLINE_EXE, {"--data-dir", data.string(), "--print-store"}, dir.Path()).out;
    }
};

TEST_F(ScriptTest, TapsFindTheShowcaseButtonByHandlerAndByNameAndEveryStepPasses) {
    const auto run =
        Run("# comments and blank lines are skipped\n"
            "\n"
            "expect-hidden InfoPanel\n"
            "tap OnPlayClick\n"
            "expect-shown InfoPanel\n"
            "tap PlayButton\n"
            "expect-hidden InfoPanel\n",
            {"--scene", "showcase"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("script: line 7: expect-hidden InfoPanel"));
    EXPECT_THAT(run.err, HasSubstr("script: every step passed"));
}

// The run stops at the first failed step: what follows it never runs (its key is never stored).
TEST_F(ScriptTest, AFailedStepExitsOneWithItsLineAndWhatItFound) {
    const auto run =
        Run("# the panel opens only when the play button is tapped\n"
            "wait 0.1\n"
            "expect-shown InfoPanel\n"
            "set-store NeverSet 1\n",
            {"--scene", "showcase"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("script.txt:3: expect-shown InfoPanel: 'InfoPanel' is hidden"));
    EXPECT_THAT(Store(), Not(HasSubstr("NeverSet")));
}

// One step that must fail. `step` is used twice, as the script's second line and inside the
// expected message, and `found` is the text expected straight after it; it may be just the
// beginning of what the game says.
struct FailCase {
    const char* name;
    const char* step;
    const char* scene;  // "" for the first one
    const char* found;
};
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of
// FailCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* out) { *out << c.name; }

class ScriptFailTest : public ScriptTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ScriptFailTest, SaysWhatTheStepFound) {
    const FailCase& c = GetParam();
    std::vector<std::string> extra = {"--ads", "off"};
    // Looks at the first character, so "" adds no --scene at all. The field must therefore never
    // be null.
    if (*c.scene) extra.insert(extra.end(), {"--scene", c.scene});
    const auto run = Run(std::string("wait 0.1\n") + c.step + "\n", extra);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr(std::string("script.txt:2: ") + c.step + ": " + c.found));
}

// In the OtherText case the double backslash stands for a backslash and an n in the output: the
// game is expected to write a line break inside a text in escaped form, which keeps the message on
// one line.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptFailTest,
    ::testing::Values(
        FailCase{"NoSuchButton", "tap OnNothingClick", "showcase", "no button named or calling 'OnNothingClick'"},
        FailCase{"AnArgumentItDoesNotBind", "tap OnPlayClick(1)", "showcase", "no button named or calling"},
        FailCase{"ObjectWithoutAButton", "tap InfoPanel", "showcase", "no button named or calling 'InfoPanel'"},
        FailCase{"ShownWhenExpectedHidden", "expect-hidden PlayButton", "showcase", "'PlayButton' is shown"},
        FailCase{"NoObjectToShow", "expect-shown Nobody", "showcase", "no object named 'Nobody'"},
        FailCase{"NoObjectToHide", "expect-hidden Nobody", "showcase", "no object named 'Nobody'"},
        FailCase{"OtherText", "expect-text InfoText City line 2", "showcase",
                 "'InfoText' reads 'City line 1\\nEight stops before the time runs out.'"},
        FailCase{"NoTextOnIt", "expect-text PlayButton PLAY", "showcase", "'PlayButton' has no text"},
        FailCase{"KeyNotStored", "expect-store Nothing 1", "", "'Nothing' is not in the store"},
        FailCase{"NoLevelToAutoplay", "autoplay", "", "no level is running"},
        FailCase{"ScreenshotWithoutWindow", "screenshot out.png", "", "needs a window"}));

// A full-screen ad covers everything: the tap fails and names what covers the button.
TEST_F(ScriptTest, ATapOnAButtonUnderAFullScreenAdFailsNamingTheCover) {
    const auto run = RunFile(kKeptScripts / "full_screen_ad_covers_panel.txt",
                             {"--play", "green", "1", "--ads", "fill=1,latency=0.1,length=5", "--seconds", "300"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The 12 is the line of the tap within the kept script, so adding or removing a line above
    // that step means changing the number here too.
    EXPECT_THAT(run.err, HasSubstr("full_screen_ad_covers_panel.txt:12: tap OnETYesNoButtonClick(No): the button is "
                                   "covered by 'MobileAds Full-Screen Ad/Ad Background"));
}

// Types come from the text: an int, else a float, else a string; set-store saves at once.
TEST_F(ScriptTest, SetStoreValuesReadBackAndStaySaved) {
    const auto run = RunFile(kKeptScripts / "store_round_trip.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string store = Store();
    EXPECT_THAT(store, HasSubstr("TotalCoins=250\n"));
    EXPECT_THAT(store, HasSubstr("BusSpeedLimit=2.5\n"));
    EXPECT_THAT(store, HasSubstr("DriverName=Bus driver 7\n"));
    // A value that only begins with digits is kept whole as a string, not cut down to the number
    // 12.
    EXPECT_THAT(store, HasSubstr("Plate=12abc\n"));

    const auto again = Run("expect-store TotalCoins 250\nexpect-store DriverName Bus driver 8\n");
    EXPECT_EQ(again.exitCode, 1) << again.err;
    EXPECT_THAT(again.err,
                HasSubstr("script.txt:2: expect-store DriverName Bus driver 8: 'DriverName' holds 'Bus driver 7'"));
}

// Without the full-screen ad passing unscaled time, the second wait would end after the ad.
TEST_F(ScriptTest, WaitsPassUnderAFullScreenAd) {
    const auto run = RunFile(kKeptScripts / "wait_under_full_screen_ad.txt",
                             {"--play", "green", "1", "--ads", "fill=1,latency=0.1,length=5", "--seconds", "30"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Without this check the test would also pass when no ad came up, and would then say nothing
    // about waiting under one.
    EXPECT_THAT(run.err, HasSubstr("ads: show interstitial"));
}

// A one-second hold keeps the button down for 60 frames: the run needs a second and a few frames.
TEST_F(ScriptTest, SecondsBoundTheRunAndAStepStillRunningThenFails) {
    const std::string script = "hold PlayButton 1\nexpect-shown InfoPanel\n";
    // At 60 frames a second, 1.1 seconds give 66 frames, enough for the 60 of the hold and the
    // step after it; the 0.95 seconds below give 57, so the button is still down when the run
    // ends.
    const auto enough = Run(script, {"--scene", "showcase", "--seconds", "1.1"});
    EXPECT_EQ(enough.exitCode, 0) << enough.err;
    const auto tooShort = Run(script, {"--scene", "showcase", "--seconds", "0.95"});
    EXPECT_EQ(tooShort.exitCode, 1) << tooShort.err;
    EXPECT_THAT(tooShort.err, HasSubstr("script.txt:1: hold PlayButton 1: still running when --seconds ran out"));
    // The boundary case: a wait exactly as long as the run counts as finished, not as still
    // running.
    const auto waitToTheEnd = Run("wait 1\n", {"--seconds", "1"});
    EXPECT_EQ(waitToTheEnd.exitCode, 0) << "the wait ended with the last frame: " << waitToTheEnd.err;
    const auto waiting = Run("wait 5\n", {"--seconds", "1"});
    EXPECT_EQ(waiting.exitCode, 1) << waiting.err;
    EXPECT_THAT(waiting.err, HasSubstr("script.txt:1: wait 5: still running when --seconds ran out"));
}

// One malformed line and the start of the complaint about it; `error` is matched right after the
// file name and line number.
struct ParseCase {
    const char* name;
    const char* line;
    const char* error;
};
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ScriptParseTest : public ScriptTest, public ::testing::WithParamInterface<ParseCase> {};

// Reported before the run: exit 2, and the game never claimed its data folder.
TEST_P(ScriptParseTest, AMalformedLineExitsTwoWithItsLineBeforeTheRun) {
    const ParseCase& c = GetParam();
    const auto run = Run(std::string("# a good line first\nwait 1\n\n") + c.line + "\ntap OnPlayClick\n");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(std::string("script.txt:4: ") + c.error));
    EXPECT_FALSE(fs::exists(data)) << "the game ran";
}

// Some rules are visible only by comparing cases: a wait may be 0 seconds but a hold may not,
// blanks after a key do not count as a value, and a # starts a comment only at the beginning of a
// line, since after a step it is read as one more argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    ::testing::Values(
        ParseCase{"UnknownStep", "tapp OnPlayClick", "unknown step 'tapp' (the steps are wait, tap, hold"},
        ParseCase{"WaitWithoutSeconds", "wait", "wait needs a number of seconds"},
        ParseCase{"WaitNotANumber", "wait soon", "wait needs a number of seconds (0 or more), not 'soon'"},
        ParseCase{"WaitNegative", "wait -1", "wait needs a number of seconds (0 or more), not '-1'"},
        ParseCase{"WaitInfinite", "wait inf", "wait needs a number of seconds (0 or more), not 'inf'"},
        ParseCase{"WaitUnitsGlued", "wait 2s", "wait needs a number of seconds (0 or more), not '2s'"},
        ParseCase{"WaitTwoNumbers", "wait 1 2", "wait takes a number of seconds; '2' is too much"},
        ParseCase{"TapWithoutName", "tap", "tap needs a button's name or handler"},
        ParseCase{"TapTwoNames", "tap OnPlayClick PlayButton",
                  "tap takes a button's name or handler; 'PlayButton' is too much"},
        ParseCase{"TapUnclosedQuote", "tap \"Play Button", "tap: a quoted name needs its closing '\"'"},
        ParseCase{"HoldWithoutSeconds", "hold PlayButton", "hold needs a button's name or handler and"},
        ParseCase{"HoldForNoTime", "hold PlayButton 0", "hold needs more than 0 seconds"},
        ParseCase{"ExpectTextWithoutText", "expect-text InfoText", "expect-text needs an object's name and a text"},
        ParseCase{"ExpectStoreWithoutValue", "expect-store Coins  ", "expect-store needs a key and a value"},
        ParseCase{"SetStoreWithoutKey", "set-store", "set-store needs a key and a value"},
        ParseCase{"AutoplayWithAWord", "autoplay now", "autoplay takes nothing; 'now' is too much"},
        ParseCase{"ScreenshotWithoutFile", "screenshot", "screenshot needs a file name"},
        ParseCase{"CommentAfterAStep", "wait 1 # settle", "wait takes a number of seconds; '# settle' is too much"}));

TEST_F(ScriptTest, EveryMalformedLineIsReported) {
    const auto run = Run("wait x\ntap OnPlayClick\nfly away\r\n");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("script.txt:1: wait needs a number"));
    EXPECT_THAT(run.err, HasSubstr("script.txt:3: unknown step 'fly'"));
    EXPECT_THAT(run.err, Not(HasSubstr("script.txt:2:")));
}

TEST_F(ScriptTest, AFileThatIsMissingNotRegularOrTooLargeExitsTwo) {
    fs::create_directory(dir.Path() / "folder");
    // One byte over the limit: 1024 * 1024 + 1 = 1,048,577. As the content is a single long
    // comment, nothing but its size can be refused.
    const std::string big(1024 * 1024 + 1, '#');
    const fs::path tooLarge = Write(big, "big.txt");
    // Each entry is a different reason to refuse the file. /dev/zero opens normally but never
    // comes to an end, so it has to be turned down for its kind before an attempt to read it all.
    struct {
        fs::path file;
        const char* problem;
    } cases[] = {
        {dir.Path() / "missing.txt", "cannot open"},
        {dir.Path() / "folder", "is a folder"},
        {"/dev/zero", "is not a regular file"},
        {tooLarge, "is larger than"},
    };
    for (const auto& c : cases) {
        const auto run = RunFile(c.file);
        EXPECT_EQ(run.exitCode, 2) << c.file << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.problem)) << c.file;
    }
    // Exactly 1 MiB of comments is a script with no steps: it passes.
    const auto justFits = RunFile(Write(big.substr(1), "fits.txt"));
    EXPECT_EQ(justFits.exitCode, 0) << justFits.err;
}

// These cases are settled by the arguments alone, so no script is written; x.txt is merely a name
// to follow the option.
TEST_F(ScriptTest, TheCommandLineNeedsAFileAndNoPrintStore) {
    auto noFile = test::RunProgram(BUSLINE_EXE, {"--headless", "--script"}, dir.Path());
    EXPECT_EQ(noFile.exitCode, 2);
    EXPECT_THAT(noFile.err, HasSubstr("--script needs a file of steps"));
    EXPECT_THAT(test::RunProgram(BUSLINE_EXE, {"--help"}, dir.Path()).out, HasSubstr("--script FILE"));
    auto withPrint = test::RunProgram(BUSLINE_EXE, {"--print-store", "--script", "x.txt"}, dir.Path());
    EXPECT_EQ(withPrint.exitCode, 2);
    EXPECT_THAT(withPrint.err, HasSubstr("--print-store"));
}

// In a window: a screenshot before and one after the tap that opens the info panel. The window
// runs on SDL's offscreen driver, or under xvfb-run where that makes no OpenGL context.
TEST_F(ScriptTest, InAWindowTapsAndScreenshotsWork) {
    const fs::path before = dir.Path() / "before.png", after = dir.Path() / "after.png";
    const fs::path script = Write("wait 0.5\nscreenshot " + before.string() + "\ntap OnPlayClick\nwait 1\nscreenshot " +
                                  after.string() + "\n");
    // Built by hand because RunFile would add --headless, and screenshots need a window. The same
    // list serves both attempts below.
    const std::vector<std::string> args = {"--data-dir", data.string(), "--scene", "showcase", "--script", script.string()};
    test::ProgramResult run =
        test::RunWith(BUSLINE_EXE, args, {{"SDL_VIDEODRIVER", "offscreen"}}, (dir.Path() / "out.txt").string(), dir.Path());
    // Only this one failure leads to a second attempt. A failed step also exits with 1 but lacks
    // the message, so it goes straight to the assertion below and is not hidden by a retry.
    if (run.exitCode == 1 && run.err.find("cannot open the game window") != std::string::npos) {
        // With -a, xvfb-run looks for a free display number itself, so another X server already
        // running does not get in the way.
        std::vector<std::string> wrapped = {"-a", BUSLINE_EXE};
        wrapped.insert(wrapped.end(), args.begin(), args.end());
        run = test::RunProgram("/usr/bin/xvfb-run", wrapped, dir.Path());
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string error;
    const auto shotBefore = engine::ReadPng(before, &error);
    ASSERT_TRUE(shotBefore.has_value()) << error;
    const auto shotAfter = engine::ReadPng(after, &error);
    ASSERT_TRUE(shotAfter.has_value()) << error;
    // The pixel index below is worked out for rows of 1280 pixels, so any other size has to stop
    // the test here.
    ASSERT_EQ(shotAfter->width, 1280);
    ASSERT_EQ(shotAfter->height, 720);
    // The panel's top band (canvas y 700..720 of 1080, x 660..1260 of 1920), clear of its text:
    // dark blue over the scene after the tap, the scene before it.
    int panel = 0, changed = 0, samples = 0;
    // The canvas is scaled by 2/3 and its y counts up from the bottom: x 660..1260 becomes
    // 440..840, and y 700..720 becomes rows 240 to 253 from the top. The loops stay inside that,
    // with 18 columns from 460 to 800 and the two rows 242 and 246, 36 samples in all.
    for (int x = 460; x < 820; x += 20) {
        for (int y = 242; y < 250; y += 4) {
            const size_t at = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
            const uint8_t* p = &shotAfter->rgba[at];
            const uint8_t* q = &shotBefore->rgba[at];
            ++samples;
            // Each comparison adds 0 or 1. A panel pixel must be dark in all three channels and
            // have more blue than red, so a plain black or grey one does not count.
            panel += p[0] < 60 && p[1] < 65 && p[2] < 80 && p[2] > p[0];
            // Adds up the differences of the three channels before comparing: 12 in each gives 36
            // and counts as changed, 10 in each gives 30 and does not.
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
        }
    }
    EXPECT_EQ(panel, samples) << "the info panel's colour";
    // Needs at least 19 of the 36 samples. Without it the test would also pass if the panel had
    // been open from the start.
    EXPECT_GT(changed, samples / 2) << "the scene showed there before the tap";
}

// The scripts kept with the tests, each with the command line it is written for.
struct KeptScript {
    // `file` is a bare name within kKeptScripts, and it is also what the folder check at the end
    // compares.
    const char* file;
    std::vector<std::string> args;
    int exitCode;
};
void PrintTo(const KeptScript& c, std::ostream* out) { *out << c.file; }

// Both the parameterised test and the folder check use this one list. As a static inside a
// function it is built on the first call, so it is ready even though GoogleTest may ask for it
// while globals are still being set up.
const std::vector<KeptScript>& KeptScripts() {
    static const std::vector<KeptScript> scripts = {
        {"showcase_play_button.txt", {"--scene", "showcase"}, 0},
        {"first_session.txt", {}, 0},
        {"store_round_trip.txt", {}, 0},
        {"keys_panel.txt", {}, 0},
        {"garage_buy_short.txt", {}, 0},
        {"wait_under_full_screen_ad.txt", {"--play", "green", "1", "--ads", "fill=1,latency=0.1,length=5", "--seconds", "30"}, 0},
        {"full_screen_ad_covers_panel.txt", {"--play", "green", "1", "--ads", "fill=1,latency=0.1,length=5", "--seconds", "300"}, 1},
        {"level_pause_and_resume.txt", {"--play", "green", "1", "--ads", "off"}, 0},
        {"level_focus_lost.txt", {"--play", "green", "1", "--ads", "off"}, 0},
        {"level_control_type.txt", {"--play", "green", "1", "--ads", "off"}, 0},
        {"level_time_up_declined.txt", {"--play", "green", "1", "--ads", "off", "--seconds", "300"}, 0},
        {"level_fail_off_the_edge.txt", {"--play", "green", "3", "--ads", "off", "--seconds", "60"}, 0},
        {"level_fail_in_water.txt", {"--play", "green", "7", "--ads", "off", "--seconds", "60"}, 0},
    };
    return scripts;
}

class KeptScriptTest : public ScriptTest, public ::testing::WithParamInterface<KeptScript> {};

TEST_P(KeptScriptTest, EndsWithItsExitStatus) {
    const KeptScript& c = GetParam();
    const auto run = RunFile(kKeptScripts / c.file, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // An exit status of 0 is not enough: the closing message must be there too, which shows that
    // the script was carried through to its last step. A script expected to fail is judged by its
    // status alone.
    if (c.exitCode == 0) {
        EXPECT_THAT(run.err, HasSubstr("script: every step passed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeptScriptTest, ::testing::ValuesIn(KeptScripts()));

TEST(KeptScripts, EveryScriptInTheFolderIsRun) {
    std::set<std::string> listed, found;
    for (const KeptScript& c : KeptScripts()) listed.insert(c.file);
    // Takes each entry directly in the folder, whatever its kind, so a stray file fails the test
    // as well. A new script needs a row in KeptScripts, and a deleted one must lose its row.
    // Because these are sets, listing one script twice with different arguments is fine.
    for (const auto& entry : fs::directory_iterator(kKeptScripts)) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, listed);
}

}  // namespace
