/*
 * Turns a profile string into simulation settings. The trimmed text is cut at its commas, and each
 * piece is checked for its shape, key, repetition, number syntax and range, in that order, against
 * one table that ties a key to a field. Values land in a copy that replaces the caller's settings
 * only after the last pair passes, so the first problem ends the work.
 */
#include "packages/mobileads/network_settings.h"

#include <array>
#include <charconv>
#include <set>
#include <system_error>

namespace mobileads {
namespace {

// One key of the profile string: the field it sets and the values it accepts.
struct ProfileKey {
    std::string_view name;
    // A pointer to member, so a table row can name the field to write in whichever settings object
    // is passed later.
    double NetworkSettings::*field;
    double min;
    double max;
};

constexpr std::array<ProfileKey, 5> kKeys{{
    {"fill", &NetworkSettings::fillRate, 0.0, 1.0},
    {"latency", &NetworkSettings::latencySeconds, 0.0, 60.0},
    {"showfail", &NetworkSettings::showFailureRate, 0.0, 1.0},
    {"length", &NetworkSettings::adSeconds, 1.0, 120.0},
    {"watched", &NetworkSettings::watchedToEndRate, 0.0, 1.0},
}};

// The result is a view into `s` and lives only as long as that text; blank input gives an empty
// view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Quoted(std::string_view s) {
    std::string out(1, '"');
    out.append(s).push_back('"');
    return out;
}

std::string KnownKeys() {
    std::string out;
    for (const ProfileKey& key : kKeys) out += (out.empty() ? "" : ", ") + std::string(key.name);
    return out;
}

const ProfileKey* FindKey(std::string_view name) {
    for (const ProfileKey& key : kKeys)
        if (key.name == name) return &key;
    return nullptr;
}

// The shortest text that reads back as `value` ("0.5", "60").
std::string NumberText(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Applies one "key=value" pair to `out`; returns what is wrong with it, "" when it is fine.
std::string ApplyPair(std::string_view pair, size_t index, std::set<std::string_view>& seen, NetworkSettings& out) {
    const std::string where = "pair " + std::to_string(index) + " " + Quoted(pair);
    if (pair.empty()) return "empty pair " + std::to_string(index) + " (two commas in a row, or one at an end)";
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) {
        if (pair == "off") return where + ": \"off\" must be the whole profile";
        return where + " is not key=value";
    }
    const std::string_view name = Trim(pair.substr(0, equals));
    const std::string_view text = Trim(pair.substr(equals + 1));
    const ProfileKey* key = FindKey(name);
    if (!key) return where + ": unknown key " + Quoted(name) + " (known: " + KnownKeys() + ")";
    // `seen` keeps views of the table's own names, which outlive the call. With "fill=1,fill=0"
    // pair 2 is refused, rather than the last value winning.
    if (!seen.insert(key->name).second) return where + ": " + std::string(key->name) + " is given twice";
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to use up the whole text: "1.5s" stops at the s and is refused, and so is
    // "fill=0=1", whose value is "0=1" because the split is at the first equals sign.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return where + ": " + std::string(key->name) + " value " + Quoted(text) + " is not a number";
    if (!(value >= key->min && value <= key->max))  // also refuses NaN
        return where + ": " + std::string(key->name) + " " + std::string(text) + " is out of range " +
               NumberText(key->min) + ".." + NumberText(key->max);
    out.*(key->field) = value;
    return {};
}

}  // namespace

std::string ApplyNetworkProfile(std::string_view profile, NetworkSettings& settings) {
    const std::string_view whole = Trim(profile);
    NetworkSettings result = settings;
    // Only the fill rate changes here; latency and the other fields keep the caller's values.
    if (whole == "off") {
        settings.fillRate = 0.0;
        return {};
    }
    if (whole.empty()) return "the ads profile is empty (use \"off\" or key=value pairs such as fill=0.7,latency=1.5)";
    std::set<std::string_view> seen;
    size_t index = 1;
    for (size_t start = 0;; ++index) {
        const size_t comma = whole.find(',', start);
        const size_t length = comma == std::string_view::npos ? whole.npos : comma - start;
        // For "fill=1," the second round starts at 7, the length of the text, where substr still
        // returns an empty view instead of throwing; ApplyPair then reports empty pair 2.
        const std::string_view pair = Trim(whole.substr(start, length));
        if (std::string problem = ApplyPair(pair, index, seen, result); !problem.empty())
            return "bad ads profile " + Quoted(profile) + ": " + problem;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    settings = result;
    return {};
}

}  // namespace mobileads
