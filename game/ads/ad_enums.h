#pragma once
// The ad settings a scene chooses: the content rating asked of the network, and each banner
// placement's position and size. Stored as plain integers in scene data.
#include <cstdint>

namespace game {

enum class MaximumAdContentRatting : int32_t { G = 0, PG = 1, T = 2, MA = 3, Unspecified = 4 };

enum class BannerPositions : int32_t {
    TopCentre = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomCentre = 3,
    BottomRight = 4,
    BottomLeft = 5,
    ScreenCentre = 6,
};

enum class BannerSizes : int32_t {
    Standard_320x50 = 0,
    Large_320x100 = 1,
    MediumRectangle_300x250 = 2,
    Adaptive_AutoWidthHeight = 3,
};

}  // namespace game
