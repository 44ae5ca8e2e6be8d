#pragma once
// The surroundings of a level, heard under the bus: one looping bed per mode (birds and a
// breeze in Green, wind in Snow, the city's hum and distant traffic in City), on its own source.
// The bed starts, fading in, in the first frame its clip is ready (it is synthesised on the clip
// library's worker, so no frame waits for it), and sits well below the bus's engine at idle.
//
// Quiet while the sound setting is off (the sound service's IsSoundOn) and while the game is
// paused (time scale 0); it fades in again when it may play. Without a mode it makes no sound.
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/sound/clip_slot.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace game {

// Which surroundings a level has.
enum class AmbienceMode : uint8_t { Green, Snow, City };

class LevelAmbience : public engine::Component {
public:
    engine::Ref<engine::AudioSource> bed;  // plays the mode's loop
    ClipSlot greenClip;
    ClipSlot snowClip;
    ClipSlot cityClip;
    // The level's mode; none plays nothing. A change takes effect in the next frame.
    std::optional<AmbienceMode> mode;

    // Adds "LevelAmbience" (this component and its looping source) to `world` for `mode`, with
    // the clip library's synthesised beds.
    static LevelAmbience& Attach(engine::World& world, std::optional<AmbienceMode> mode);

    // The bed's gain at full fade-in for `mode`, linear: below EngineSound::kIdleVolume, so the
    // bus is always on top.
    static float VolumeFor(AmbienceMode mode);
    static constexpr float kGreenVolume = 0.2f;
    static constexpr float kSnowVolume = 0.22f;
    static constexpr float kCityVolume = 0.2f;
    // A bed that starts rises to its level over this long, seconds.
    static constexpr float kFadeInSeconds = 1.5f;

    // The mode whose bed is playing now; none while silent.
    std::optional<AmbienceMode> Playing() const;

protected:
    void OnUpdate() override;
    void OnDisabled() override;

private:
    const ClipSlot& SlotFor(AmbienceMode mode) const;
    void Silence();

    std::optional<AmbienceMode> playing_;
    float fade_ = 0.0f;  // 0..1 of the mode's volume
};

}  // namespace game
