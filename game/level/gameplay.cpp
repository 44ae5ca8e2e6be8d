#include "game/level/gameplay.h"

namespace game {

engine::Ref<Gameplay> Gameplay::instance_;

// Created when its bus is first shown: the play scene shows only the chosen bus.
void Gameplay::OnCreated() { instance_ = engine::RefTo(this); }

}  // namespace game
