#pragma once
// Sound through SDL: a stereo float device at the mixer's rate whose callback, on SDL's audio
// thread, pulls each buffer from the mixer. SDL converts to whatever the hardware wants.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;

class SdlAudioDevice final : public AudioDevice {
public:
    // Frames per buffer asked of SDL (about 11 ms at 48 kHz).
    static constexpr int kBufferFrames = 512;

    // Opens the default output and starts pulling from `mixer`, which must outlive the device.
    // When the chosen driver cannot start or cannot open a device, falls back to SDL's "dummy"
    // driver (which consumes buffers in real time, silently) with one log line. Returns nullptr,
    // logged, only when even that fails.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer);
    // Stops the callback, then closes the device and lets go of SDL's audio subsystem.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // The mixer's rate, Hz (SDL converts for the hardware).
    int SampleRate() const override { return sampleRateHz_; }
    // SDL's driver name, such as "pulseaudio", "alsa" or "dummy".
    std::string DriverName() const override { return driver_; }

private:
    SdlAudioDevice(uint32_t device, int sampleRateHz, std::string driver);

    uint32_t device_;  // SDL_AudioDeviceID
    int sampleRateHz_;
    std::string driver_;
};

}  // namespace engine
