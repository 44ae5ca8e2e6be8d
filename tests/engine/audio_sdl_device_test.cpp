#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"

namespace {

// Picks SDL's audio driver for one test, whatever the environment says, and puts it back.
class SdlAudioDriverTest : public ::testing::Test {
protected:
    void UseDriver(const char* driver) { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE); }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST_F(SdlAudioDriverTest, FallsBackToTheDummyDriverWithOneLogLine) {
    struct Case {
        const char* driver;
        const char* diskFile;   // for SDL's "disk" driver: where it writes (nullptr: unset)
        const char* logged;     // in the one line logged, or nullptr for no line
    };
    for (const Case c : {
             Case{"dummy", nullptr, nullptr},
             Case{"no-such-driver", nullptr, "no audio driver started"},
             // Starts fine, then cannot open its output: the case of a machine without a sound card.
             Case{"disk", "/nonexistent-busline-folder/out.raw", "could not open an output"},
         }) {
        UseDriver(c.driver);
        if (c.diskFile) setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        engine::AudioMixer mixer(48000);
        engine::LogCapture log;
        {
            std::unique_ptr<engine::SdlAudioDevice> device = engine::SdlAudioDevice::Open(mixer);
            ASSERT_NE(device, nullptr) << c.driver;
            EXPECT_EQ(device->DriverName(), "dummy") << c.driver;
            EXPECT_EQ(device->SampleRate(), 48000);
            EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), c.driver);  // the hint is put back
            mixer.Play(engine::AudioClip::Make({0.5f, 0.5f}, 1, 48000));  // while SDL's thread mixes
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.driver;
        if (c.logged) {
            ASSERT_EQ(log.Lines().size(), 1u) << c.driver;
            EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
            EXPECT_NE(log.Lines()[0].find("using the dummy driver"), std::string::npos) << log.Lines()[0];
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.driver;
        }
    }
}

TEST_F(SdlAudioDriverTest, AudioServiceOpensTheSystemOutput) {
    UseDriver("dummy");
    engine::Audio audio;
    audio.OpenSystemOutput();
    ASSERT_NE(audio.Output(), nullptr);
    EXPECT_EQ(audio.Output()->DriverName(), "dummy");
    EXPECT_EQ(audio.NullOutput(), nullptr);
    audio.OpenNullOutput();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the SDL output was closed
    EXPECT_EQ(audio.Output()->DriverName(), "null");
}

}  // namespace
