#pragma once
// UTF-8 text to code points.
#include <string>
#include <string_view>

namespace engine {

// Decodes UTF-8; each malformed or truncated sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
