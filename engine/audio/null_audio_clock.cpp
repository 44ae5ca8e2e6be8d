/*
 * Passes each frame's real duration to the null output, which is looked up on every Render because
 * Audio may have replaced it since.
 */
#include "engine/audio/null_audio_clock.h"

#include "engine/audio/audio.h"
#include "engine/audio/null_audio_device.h"

namespace engine {

NullAudioClock::NullAudioClock(World& world, Audio& audio) : world_(world), audio_(audio) {
    world_.AddSystem(*this);
}

NullAudioClock::~NullAudioClock() { world_.RemoveSystem(*this); }

void NullAudioClock::Render(World& world) {
    if (NullAudioDevice* output = audio_.NullOutput()) output->Advance(world.GetTime().realDeltaSeconds);
}

}  // namespace engine
