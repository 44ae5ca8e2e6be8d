// The horn button: a random horn per press from the world's random source, cut on release.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/level/horn.h"
#include "support/audio_clips.h"

namespace {

class HornTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so `audio` stands before `world`: the world goes
    // first, while the service it was handed by pointer still exists.
    engine::Audio audio;
    engine::World world;
    engine::Button* button = nullptr;
    engine::AudioSource* source = nullptr;
    game::Horn* horn = nullptr;
    // Three separate clip objects, so the tests can tell by pointer which horn was picked.
    std::vector<engine::ClipPtr> clips = {test::ConstantClip(0.1f, 48000), test::ConstantClip(0.2f, 48000),
                                          test::ConstantClip(0.3f, 48000)};

    // The raw pointers refer to components the world's objects hold. The horn list is filled and
    // one step runs before a test makes its first press.
    void SetUp() override {
        audio.OpenNullOutput();
        world.ProvideService(&audio);
        engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas");
        engine::GameObject& o = engine::CreateUiObject(world, "HornButton", canvas.Object()).Object();
        o.AddComponent<engine::Image>();
        button = &o.AddComponent<engine::Button>();
        source = &o.AddComponent<engine::AudioSource>();
        horn = &o.AddComponent<game::Horn>();
        for (const auto& c : clips) horn->Horns.emplace_back(c);
        world.Step(1.0 / 60.0);
    }
    void Press() { button->BeginPress({1, {0, 0}}); }
    void Release() { button->EndPress({1, {0, 0}}, true); }
};

TEST_F(HornTest, EachPressSoundsOneOfTheHornsAndReleaseCutsIt) {
    std::set<const engine::AudioClip*> heard;
    // With even picks one given horn stays silent through 30 presses with chance (2/3)^30, about 5
    // in a million, so the check that all three were heard does not depend on a lucky seed.
    for (int i = 0; i < 30; ++i) {
        Press();
        ASSERT_TRUE(source->IsPlaying());
        heard.insert(source->Clip().get());
        Release();
        EXPECT_FALSE(source->IsPlaying());
        world.Step(1.0 / 60.0);
    }
    EXPECT_EQ(heard.size(), clips.size());  // every horn comes up, and nothing else
    for (const auto& c : clips) EXPECT_EQ(heard.count(c.get()), 1u);
}

TEST_F(HornTest, TheSameSeedGivesTheSameHorns) {
    // Each call seeds again before its first press. Without that the second run would go on from
    // where the first left the random source, and the two lists of ten would differ.
    auto sequence = [&] {
        world.GetRandom().Seed(42);
        std::vector<const engine::AudioClip*> out;
        for (int i = 0; i < 10; ++i) {
            Press();
            out.push_back(source->Clip().get());
            Release();
        }
        return out;
    };
    EXPECT_EQ(sequence(), sequence());
}

TEST_F(HornTest, NoHornsIsSilent) {
    horn->Horns.clear();
    Press();
    EXPECT_FALSE(source->IsPlaying());
    Release();
}

// For players who cannot hold a button: a press starts the horn, looping, the next stops it.
TEST_F(HornTest, InToggleModeAPressLatchesTheHornUntilTheNextPress) {
    horn->toggle = true;
    // The second round shows that the stopping press leaves nothing behind: the horn can latch
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press();
        Release();
        world.Step(1.0 / 60.0);
        EXPECT_TRUE(source->IsPlaying()) << "still sounding after the release";
        EXPECT_TRUE(source->Loop());
        EXPECT_TRUE(horn->Latched());
        // 60 steps of 1/60 s add up to one second of sounding with no button held.
        for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
        EXPECT_TRUE(source->IsPlaying()) << "loops past the clip's length";
        Press();
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_FALSE(horn->Latched());
        Release();
        EXPECT_FALSE(source->IsPlaying());
    }
    // Back to hold mode: one press, one clip, cut on release.
    horn->toggle = false;
    // The rounds above left the source looping, so this press has to turn looping off again.
    Press();
    EXPECT_FALSE(source->Loop());
    Release();
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
