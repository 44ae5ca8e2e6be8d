#pragma once
// The two shapes of promotion banner, each fed from its own section of the promotion list.

namespace game {

enum class BannerAdType {
    Icon = 0,  // a square app icon ("bannericonads")
    Rect = 1,  // a wide rectangle ("bannerrectads")
};

}  // namespace game
