/*
 * Checks that Platform answers from its settings, hands links and polls to its LinkOpener, and
 * keeps the quit and keep-awake states. Each test builds a Platform from a Settings value and an
 * opener that the test owns, calls it, then reads the result from the platform or from what the
 * opener recorded. The keep-awake tests share a fixture whose hook appends each call to a list, so
 * both the number and the order of calls are checked.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

Settings WithValue(const char* key, const char* value) {
    Settings settings;
    settings.Set(key, value);
    return settings;
}

class PollCountingOpener final : public LinkOpener {
public:
    bool Open(const std::string&) override { return false; }
    void Poll() override { ++polls; }
    int polls = 0;
};

TEST(Platform, PackageIdentifierComesFromSettingsWithDefault) {
    struct Case {
        Settings settings;
        const char* expected;
    };
    const Case cases[] = {
        {Settings(), "org.busline.game"},
        {WithValue("PackageIdentifier", "org.example.other"), "org.example.other"},
        {WithValue("PackageIdentifier", ""), "org.busline.game"},
    };
    RecordingLinkOpener opener;
    for (const auto& c : cases) EXPECT_EQ(Platform(c.settings, opener).PackageIdentifier(), c.expected);
}

TEST(Platform, CommandLineOverrideChangesPackageIdentifier) {
    std::string error;
    auto settings = Settings::FromJsonText(R"({"PackageIdentifier": "org.busline.game"})", error);
    // Has to stop the test on failure, because settings is dereferenced on the next line.
    ASSERT_TRUE(settings) << error;
    ASSERT_TRUE(settings->ApplyOverride("PackageIdentifier=org.busline.beta", error));
    RecordingLinkOpener opener;
    EXPECT_EQ(Platform(*settings, opener).PackageIdentifier(), "org.busline.beta");
}

TEST(Platform, SettingPassesThroughWithFallback) {
    RecordingLinkOpener opener;
    const Platform platform(WithValue("PrivacyLink", "https://a.example/p"), opener);
    EXPECT_EQ(platform.Setting("PrivacyLink", "fb"), "https://a.example/p");
    EXPECT_EQ(platform.Setting("Missing", "fb"), "fb");
}

TEST(Platform, KeepsItsOwnCopyOfTheSettings) {
    RecordingLinkOpener opener;
    Settings settings = WithValue("Key", "before");
    const Platform platform(settings, opener);
    // Changes the original after construction. A Platform that held a reference would now answer
    // "after".
    settings.Set("Key", "after");
    EXPECT_EQ(platform.Setting("Key", ""), "before");
}

TEST(Platform, OpenURLGoesThroughTheOpener) {
    RecordingLinkOpener opener;
    Platform platform(Settings(), opener);
    EXPECT_TRUE(platform.OpenURL("https://busline.example.org/games"));
    EXPECT_FALSE(platform.OpenURL("javascript:alert(1)"));
    // Comparing whole lists shows that each link landed in one list only, and only once.
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://busline.example.org/games"});
    EXPECT_EQ(opener.Refused(), std::vector<std::string>{"javascript:alert(1)"});
}

TEST(Platform, PollReachesTheOpener) {
    PollCountingOpener opener;
    Platform platform(Settings(), opener);
    platform.Poll();
    platform.Poll();
    EXPECT_EQ(opener.polls, 2);
}

TEST(Platform, QuitSetsTheFlagTheLoopPolls) {
    RecordingLinkOpener opener;
    Platform platform(Settings(), opener);
    EXPECT_FALSE(platform.QuitRequested());
    platform.Quit();
    EXPECT_TRUE(platform.QuitRequested());
    // The second Quit proves that the flag is set and not toggled.
    platform.Quit();
    EXPECT_TRUE(platform.QuitRequested());
}

class KeepAwakeTest : public testing::Test {
protected:
    auto Recorder() {
        return [this](bool keep_awake) { calls.push_back(keep_awake); };
    }
    // Members initialise in declaration order, so the opener must stay above the platform that
    // takes it.
    RecordingLinkOpener opener;
    Platform platform{Settings(), opener};
    std::vector<bool> calls;
};

TEST_F(KeepAwakeTest, HookGetsCurrentStateOnInstallThenEachChange) {
    EXPECT_FALSE(platform.KeepScreenAwake());
    platform.SetScreenSaverControl(Recorder());
    // Installing the hook calls it at once with the current state, before any change is made.
    EXPECT_EQ(calls, std::vector<bool>{false});
    platform.SetKeepScreenAwake(true);
    platform.SetKeepScreenAwake(true);
    platform.SetKeepScreenAwake(false);
    // Three sets after the install add two entries, since repeating true is no change. The extra
    // parentheses keep the preprocessor from splitting the braces at their commas.
    EXPECT_EQ(calls, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(platform.KeepScreenAwake());
}

TEST_F(KeepAwakeTest, HookInstalledLaterSeesStateSetBefore) {
    platform.SetKeepScreenAwake(true);
    EXPECT_TRUE(platform.KeepScreenAwake());
    platform.SetScreenSaverControl(Recorder());
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(KeepAwakeTest, EmptyHookRemovesTheControl) {
    platform.SetScreenSaverControl(Recorder());
    platform.SetScreenSaverControl(nullptr);
    // With no hook left the state must still change, while calls keeps only the entry from the
    // install.
    platform.SetKeepScreenAwake(true);
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(platform.KeepScreenAwake());
}

}  // namespace
}  // namespace engine
