#pragma once
// The services that live for the whole run: the game state, the sound service, the ad service
// and the cross-promotion's list. The first scene places them; a scene opened directly
// (`--play`) places them too, and a second copy destroys itself when created, so building them
// twice is harmless.
namespace engine {
class World;
}

namespace scenes {

void BuildRunServices(engine::World& world);

}  // namespace scenes
