// The sound of a level as the game builds it: the real play scene of each mode, opened as
// `--play` does, headless over a null output. The mode's bed plays under the bus's engine, the
// city's cars are heard near the bus, and the sound setting off silences it all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/level/gameplay.h"
#include "game/level/level_definition.h"
#include "game/sound/engine_sound.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/level_ambience.h"
#include "game/sound/sound_manager.h"
#include "game/sound/traffic_engine_sound.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"
#include "play_scene_fixture.h"
#include "scenes/city_traffic.h"

namespace {

using game::AmbienceMode;
using game::LevelMode;

// The real play scene of one level, with a null sound output whose time passes with the frames,
// the sound setting as `soundSetting` says.
class SoundedLevel : public test::PlayScene {
public:
    SoundedLevel(LevelMode mode, int level, int soundSetting)
        : PlayScene({.mode = mode, .level = level, .bus = std::nullopt, .sound = true}) {
        store.SetInt("GameSound", soundSetting);
    }
};

struct SceneCase {
    LevelMode mode;
    AmbienceMode ambience;
    game::GameClipId bed;
    const char* name;
};
const SceneCase kScenes[] = {
    {LevelMode::Green, AmbienceMode::Green, game::GameClipId::GreenAmbience, "Green"},
    {LevelMode::Snow, AmbienceMode::Snow, game::GameClipId::SnowAmbience, "Snow"},
    {LevelMode::City, AmbienceMode::City, game::GameClipId::CityAmbience, "City"},
};

class LevelSoundSceneTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(LevelSoundSceneTest, TheModesBedPlaysUnderTheBusAndTheCityCarsAreHeardNearIt) {
    const SceneCase& c = GetParam();
    // As in a game a few menus in: the clips are made by the time the level opens.
    const auto library = game::GameClipLibrary::Shared();
    const engine::ClipPtr bed = library->Get(c.bed);
    const engine::ClipPtr carNote = library->Get(game::GameClipId::CarEngine);
    SoundedLevel level(c.mode, 1, 1);
    ASSERT_TRUE(level.Open());
    level.Seconds(3.0);  // the traffic shows two seconds in

    const game::LevelAmbience* ambience = level.Find<game::LevelAmbience>();
    ASSERT_NE(ambience, nullptr);
    EXPECT_EQ(ambience->Playing(), c.ambience);
    const engine::AudioSource* source = ambience->bed.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), bed);
    EXPECT_TRUE(source->Loop());
    const game::EngineSound* busEngine = game::Gameplay::Instance()->Object().Find("EngineSound")->GetComponent<game::EngineSound>();
    ASSERT_NE(busEngine, nullptr);
    ASSERT_TRUE(busEngine->engineLoop.Get()->IsPlaying());
    EXPECT_LT(source->Volume(), busEngine->engineLoop.Get()->Volume());

    const auto* traffic = level.world->FindObject(scenes::kCityTrafficName, true)->GetComponent<traffic::TrafficManager>();
    if (c.mode != LevelMode::City) {
        EXPECT_EQ(traffic, nullptr) << "no traffic, no car engines";
        return;
    }
    ASSERT_NE(traffic, nullptr);
    ASSERT_TRUE(traffic->IsTrafficActive());
    // The bus pulls up a few metres behind the first car (the cars keep clear of the start).
    const traffic::TrafficCar* first = traffic->Cars().front();
    engine::GameObject& bus = game::Gameplay::Instance()->Object();
    bus.SetPosition(first->Object().Position() - first->Object().Forward() * 9.0f + engine::Vec3{0.0f, 1.0f, 0.0f});
    level.Seconds(0.1);
    int heard = 0;
    for (const traffic::TrafficCar* car : traffic->Cars()) {
        const auto* sound = car->Object().GetComponent<game::TrafficEngineSound>();
        ASSERT_NE(sound, nullptr);
        const engine::AudioSource& loop = *sound->engineLoop.Get();
        EXPECT_EQ(loop.IsPlaying(), sound->LastDistance() < game::TrafficEngineSound::kHearingMetres) << car->Object().Name();
        if (!loop.IsPlaying()) continue;
        ++heard;
        EXPECT_EQ(loop.Clip(), carNote);
        EXPECT_LT(loop.Volume(), busEngine->engineLoop.Get()->Volume());
    }
    EXPECT_TRUE(first->Object().GetComponent<game::TrafficEngineSound>()->engineLoop.Get()->IsPlaying());
    EXPECT_GT(heard, 0);
    EXPECT_LT(heard, static_cast<int>(traffic->Cars().size())) << "the far ones take no voice";
}

TEST_P(LevelSoundSceneTest, WithTheSoundOffNothingOfTheLevelPlays) {
    const SceneCase& c = GetParam();
    const auto library = game::GameClipLibrary::Shared();
    library->Get(c.bed);
    library->Get(game::GameClipId::CarEngine);
    SoundedLevel level(c.mode, 1, 0);
    ASSERT_TRUE(level.Open());
    level.Seconds(3.0);
    const game::LevelAmbience* ambience = level.Find<game::LevelAmbience>();
    ASSERT_NE(ambience, nullptr);
    EXPECT_EQ(ambience->Playing(), std::nullopt);
    EXPECT_EQ(level.audio->Volume(), 0.0f);
    // Only the music plays on unheard (the setting acts on it through the volume alone).
    const game::SoundManager* sound = game::SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    const engine::AudioSource* music = sound->backgroundLoop.Get();
    EXPECT_EQ(level.audio->Mixer().PlayingCount(), music && music->IsPlaying() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelSoundSceneTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& p) { return std::string(p.param.name); });

}  // namespace
