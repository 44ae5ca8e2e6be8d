/*
 * Spells out NaN and the infinities itself, because to_chars writes them in lower case, and leaves
 * finite values to to_chars: 1e10f gives "1e+10".
 */
#include "game/crosspromo/default_number_text.h"

#include <charconv>
#include <cmath>

namespace game {

std::string DefaultNumberText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc()) return "?";
    return std::string(buffer, written.ptr);
}

}  // namespace game
