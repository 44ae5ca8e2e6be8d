#pragma once
// A number as the game shows it by default: the shortest text that reads back as the same float,
// without a trailing ".0" ("3", "2.5", "-1"). O(1).
#include <string>

namespace game {

std::string DefaultNumberText(float value);

}  // namespace game
