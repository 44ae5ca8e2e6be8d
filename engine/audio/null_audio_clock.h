#pragma once
// Drives the null output from the frame loop in headless runs: each frame lets the frame's real
// (unscaled) duration of sound pass, so one-shots end and music moves on as with a device.
#include "engine/core/world.h"

namespace engine {

class Audio;

class NullAudioClock final : public System {
public:
    // Registers itself with `world`; made through World::CreateSystem. Does nothing while
    // `audio` outputs to anything but a NullAudioDevice.
    NullAudioClock(World& world, Audio& audio);
    ~NullAudioClock() override;
    NullAudioClock(const NullAudioClock&) = delete;
    NullAudioClock& operator=(const NullAudioClock&) = delete;

    // Lets the frame's real duration of sound pass on the null output, seconds.
    void Render(World& world) override;

private:
    World& world_;
    Audio& audio_;
};

}  // namespace engine
