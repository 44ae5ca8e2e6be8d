/*
 * Maps a clamped quality level to fixed settings, listed in QualitySettings' field order, so
 * reordering those fields means reordering these values too.
 */
#include "engine/render/quality.h"

#include <algorithm>

namespace engine {

QualitySettings QualityForLevel(int level) {
    switch (std::clamp(level, kLowestQuality, kHighestQuality)) {
        case 0:
            return {0, 0.5f, 0, 0, 0.0f, 0.6f, 1.5f, false};
        case 1:
            return {1, 1.0f, 1024, 1, 0.6f, 1.0f, 1.0f, true};
        default:
            return {2, 1.0f, 2048, 9, 1.0f, 1.5f, 0.5f, true};
    }
}

}  // namespace engine
