#pragma once
#include <cstdint>

namespace game {

// The state of one day of the daily reward calendar.
enum class DailyRewardState : int32_t {
    UNCLAIMED_AVAILABLE = 0,    // this day's prize can be claimed now
    UNCLAIMED_UNAVAILABLE = 1,  // a later day, not reached yet
    CLAIMED = 2,                // claimed in the current run of the list
};

}  // namespace game
