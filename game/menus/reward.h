#pragma once
// One prize of the daily reward calendar.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace game {

struct Reward {
    std::string unit;                         // what the prize is, the word shown after the amount
    int32_t reward = 0;                       // coins; 0 or less: no amount, the unit alone is shown
    std::shared_ptr<engine::Texture> sprite;  // the prize's picture (nullptr: none)
};

}  // namespace game
