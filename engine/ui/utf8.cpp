/*
 * Decodes one sequence at a time: the lead byte sets the length and the lowest code point allowed,
 * and continuation bytes add six bits each.
 */
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t lowest = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, lowest = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Stops at the first byte that is no continuation and leaves it for the next round: in C3
        // 41 the C3 becomes U+FFFD and the 41 still decodes as "A".
        for (; j < text.size() && j <= i + static_cast<size_t>(extra); ++j) {
            const auto next = static_cast<uint8_t>(text[j]);
            if ((next & 0xC0) != 0x80) break;
            cp = (cp << 6) | (next & 0x3F);
        }
        const bool complete = j == i + 1 + static_cast<size_t>(extra);
        // `lowest` rejects overlong forms, such as C0 80 for zero; the last test rejects
        // surrogates.
        const bool valid = complete && cp >= lowest && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
        i = j;
    }
    return out;
}

}  // namespace engine
