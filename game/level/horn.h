#pragma once
// The horn button: each press sounds one of the horn clips, picked at random with the world's
// random source; releasing the button cuts it. The button object carries this component, a
// Button and the AudioSource that plays the horn.
#include <vector>

#include "engine/core/component.h"
#include "game/sound/clip_slot.h"

namespace game {

class Horn : public engine::Component {
public:
    std::vector<ClipSlot> Horns;  // set in the scene

    // The press and the release of the button (bound to its Button when created).
    void OnPress();
    void OnRelease();

protected:
    void OnCreated() override;
};

}  // namespace game
