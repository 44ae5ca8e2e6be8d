/*
 * Decides whether a link may be opened and makes links printable for the log. IsSafeLink checks
 * the whole string first, then strips the scheme and asks HostOf for a non-empty host. LinkForLog
 * does not depend on that verdict, so it also takes links that were refused.
 */
#include "engine/platform/safe_link.h"

#include <cstdio>

namespace engine {
namespace {

// Only `text` is folded to lower case, so `prefix` must be passed in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsSpaceOrControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would count as control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
}

// Host of "user@host:port" or "user@[v6]:port"; the authority ends at '/', '?' or '#'.
std::string_view HostOf(std::string_view rest) {
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' counts: "a@b@c:80/x" gives the host "c".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        // "[::1]:80" gives "::1"; an unclosed '[' gives an empty host, which IsSafeLink refuses.
        return close == std::string_view::npos ? std::string_view() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

bool IsSafeLink(std::string_view url) {
    if (url.empty() || url.size() > kMaxLinkLength || url.front() == '-') return false;
    for (char c : url)
        if (IsSpaceOrControl(c)) return false;
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    return !HostOf(rest).empty();
}

std::string LinkForLog(std::string_view url) {
    constexpr std::size_t kShown = 200;
    std::string shown;
    for (char c : url.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    if (url.size() > kShown) shown += "... (" + std::to_string(url.size()) + " bytes)";
    return shown;
}

}  // namespace engine
