#pragma once
// A particle emitter: play, stop, and a budget of live particles. The state is complete here;
// drawing the particles as billboards is the renderer's job, and without one (headless) the
// emitter keeps its state and draws nothing.
#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // The most particles alive at once.
    int32_t MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int32_t count) { maxParticles_ = count < 0 ? 0 : count; }
    // Starts playing when the object is first shown.
    bool playOnAwake = false;

protected:
    void OnCreated() override {
        if (playOnAwake) playing_ = true;
    }

private:
    bool playing_ = false;
    int32_t maxParticles_ = 1000;
};

}  // namespace engine
