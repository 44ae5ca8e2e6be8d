#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kFallbackDriver = "dummy";
constexpr int kStereo = 2;

void SDLCALL PullFromMixer(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    const auto frames = static_cast<size_t>(bytes) / (sizeof(float) * kStereo);
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

// alsa-lib prints its own errors to stderr (eight lines when there is no sound card) before
// SDL reports the failure, which we log in one line. Its handler is swapped for a silent one in
// the copy SDL loads: the same soname loaded again is the same library. Loaded at run time so
// that the game does not need libasound; without it there is nothing to silence.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
    static bool done = false;
    if (done) return;
    done = true;
    // Kept open for the process: alsa-lib calls the handler for as long as it is loaded.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
}

std::string CurrentDriver() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

// Starts the audio subsystem (one reference, ours). When the chosen driver fails, asks for the
// dummy one for this start only; the hint is put back afterwards.
bool StartAudioSubsystem(std::string& failure) {
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    failure = std::string("no audio driver started (") + SDL_GetError() + ")";
    const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::string kept = previous ? previous : "";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kFallbackDriver, SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (previous) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kept.c_str(), SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    return started;
}

SDL_AudioDeviceID OpenDefaultOutput(AudioMixer& mixer) {
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.SampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kStereo;
    wanted.samples = SdlAudioDevice::kBufferFrames;
    wanted.callback = PullFromMixer;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts rate, format and channels for the hardware itself.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer) {
    std::string failure;  // why the chosen driver is not the one in use; empty while it is
    if (!StartAudioSubsystem(failure)) {
        Log("audio: " + failure + " and the " + kFallbackDriver + " driver failed too (" + SDL_GetError() +
            "); no sound");
        return nullptr;
    }
    SDL_AudioDeviceID device = 0;
    if (failure.empty()) {
        device = OpenDefaultOutput(mixer);
        if (device == 0) {
            failure = CurrentDriver() + " could not open an output (" + SDL_GetError() + ")";
            // Swaps the driver under our reference to the subsystem; quitting it later quits this one.
            if (SDL_AudioInit(kFallbackDriver) != 0) {
                Log("audio: " + failure + " and the " + kFallbackDriver + " driver failed too (" + SDL_GetError() +
                    "); no sound");
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return nullptr;
            }
        }
    }
    if (device == 0) device = OpenDefaultOutput(mixer);  // on the fallback driver
    if (device == 0) {
        Log("audio: " + failure + " and the " + kFallbackDriver + " driver could not open an output (" +
            SDL_GetError() + "); no sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (!failure.empty()) Log("audio: " + failure + "; using the " + kFallbackDriver + " driver");
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(device, mixer.SampleRate(), CurrentDriver()));
}

SdlAudioDevice::SdlAudioDevice(uint32_t device, int sampleRateHz, std::string driver)
    : device_(device), sampleRateHz_(sampleRateHz), driver_(std::move(driver)) {}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing waits for a running callback to return, so the mixer is safe to go after this.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
