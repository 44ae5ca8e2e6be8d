#pragma once
// Which addresses the game will hand to the desktop's link opener.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxLinkLength = 2048;

// True for http:// or https:// addresses (scheme in any case) with a host, at most
// kMaxLinkLength bytes, without spaces or control characters. Nothing starting with '-'
// passes, so a link can never be read as an option by the opener.
bool IsSafeLink(std::string_view url);

// The link as it may appear in a log line: control bytes escaped, long links shortened.
std::string LinkForLog(std::string_view url);

}  // namespace engine
