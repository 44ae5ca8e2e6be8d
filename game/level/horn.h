#pragma once
// The horn button: each press sounds one of the horn clips, picked at random with the world's
// random source; releasing the button cuts it. In toggle mode (for players who cannot hold a
// button or key) a press starts the horn, looping, and the next press stops it; releases do
// nothing. The button object carries this component, a Button and the AudioSource that plays it.
#include <vector>

#include "engine/core/component.h"
#include "game/sound/clip_slot.h"

namespace game {

class Horn : public engine::Component {
public:
    std::vector<ClipSlot> Horns;  // set in the scene
    // Toggle mode; read from the store ("HoldOrToggle.Horn") when created.
    bool toggle = false;

    // The press and the release of the button (bound to its Button when created).
    void OnPress();
    void OnRelease();
    // True while the horn sounds because of a toggle press.
    bool Latched() const { return latched_; }

protected:
    void OnCreated() override;

private:
    void Sound(bool loop);
    void Silence();

    bool latched_ = false;
};

}  // namespace game
