#pragma once
// Where the mixed sound goes. A device pulls buffers from its AudioMixer at its own pace, so
// voices advance with the device, never with the game clock: a paused game still has music.
#include <string>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Output frames per second, Hz (always the mixer's rate).
    virtual int SampleRate() const = 0;
    // The driver in use, for log lines ("pulseaudio", "dummy", "null").
    virtual std::string DriverName() const = 0;
};

}  // namespace engine
