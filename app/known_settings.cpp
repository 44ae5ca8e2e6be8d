/*
 * Holds the one table of settings the game accepts, each with its help wording and its check, and
 * applies it to both sources of settings. CheckSettingAssignment judges a --set and returns a
 * message, which ends the parsing of the command line; DropUnusableSettings goes through loaded
 * settings, logs what is bad and removes it, so the game still starts. A new setting needs a row
 * in the table, and the help and messages follow from it.
 */
#include "app/known_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/safe_link.h"
#include "engine/platform/settings.h"
#include "packages/mobileads/network_settings.h"
#include "scenes/gameplay_scene.h"

namespace app {
namespace {

// Makes a player's text fit for a one-line message: it is cut after 80 bytes, marked with "...",
// and control characters such as line breaks become '?'.
std::string Quoted(std::string_view value) {
    constexpr std::size_t kLongest = 80;
    std::string text(value.substr(0, kLongest));
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there, count
    // as below 0x20 and turn into '?'.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return "'" + text + (value.size() > kLongest ? "...'" : "'");
}

std::string CheckLink(std::string_view value) {
    if (engine::IsSafeLink(value)) return "";
    return "needs an http(s) link with a host, not " + Quoted(value);
}

bool IsIdentifierPart(std::string_view part) {
    if (part.empty() || !std::isalpha(static_cast<unsigned char>(part.front()))) return false;
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// As the stores spell them: two or more dot-separated parts, each a letter then letters,
// digits or underscores.
std::string CheckPackageIdentifier(std::string_view value) {
    // Counts the good parts, and goes back to 0 at a bad one. "org.busline.game" ends at 3 and
    // passes, "org" at 1 is refused, and "org..game" or a trailing dot leaves an empty part, which
    // gives 0.
    size_t parts = 0;
    for (std::string_view rest = value;; ++parts) {
        const size_t dot = rest.find('.');
        if (!IsIdentifierPart(rest.substr(0, dot))) {
            parts = 0;
            break;
        }
        if (dot == std::string_view::npos) {
            ++parts;
            break;
        }
        rest.remove_prefix(dot + 1);
    }
    if (parts >= 2) return "";
    return "needs a package identifier such as org.busline.game, not " + Quoted(value);
}

// The same check as --ads.
std::string CheckAdNetwork(std::string_view value) {
    mobileads::NetworkSettings scratch;
    return mobileads::ApplyNetworkProfile(value, scratch);
}

std::string CheckBool(std::string_view value) {
    if (value == "true" || value == "false" || value == "1" || value == "0") return "";
    return "needs true or false, not " + Quoted(value);
}

const KnownSetting* Find(std::string_view key) {
    for (const KnownSetting& known : KnownSettings())
        if (key == known.key) return &known;
    return nullptr;
}

}  // namespace

const std::vector<KnownSetting>& KnownSettings() {
    // Built at the first call and not changed afterwards, so the pointers Find returns stay good
    // for the rest of the run.
    static const std::vector<KnownSetting> known = {
        {"AdNetwork", "an ad network profile, as for --ads", CheckAdNetwork},
        {"MoreGamesLink", "an http(s) link", CheckLink},
        {"PackageIdentifier", "a package identifier such as org.busline.game", CheckPackageIdentifier},
        {"PrivacyLink", "an http(s) link", CheckLink},
        {"StoreAppDetailsUrl", "an http(s) link the package identifier is appended to", CheckLink},
        {kVsyncSetting, "true or false: wait for the display's refresh (default true)", CheckBool},
        {scenes::kRouteHelpersSetting, "true or false: minimap and arrow settings in every mode, for screenshots",
         CheckBool},
        // No default: without it the cross-promotion fetches nothing.
        {"crosspromo.host", "the http(s) address of the cross-promotion server", CheckLink},
    };
    return known;
}

std::string KnownSettingsList() {
    std::string list;
    for (const KnownSetting& known : KnownSettings()) {
        if (!list.empty()) list += ", ";
        list += std::string(known.key) + " (" + known.holds + ")";
    }
    return list;
}

std::string CheckSettingAssignment(std::string_view assignment) {
    // The first '=' divides key from value, so the value may hold more of them:
    // "AdNetwork=fill=0.7" sets AdNetwork to "fill=0.7". An empty value is left to the setting's
    // own check, while an empty key is refused here.
    const size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return "--set needs KEY=VALUE, not " + Quoted(assignment);
    const std::string_view key = assignment.substr(0, equals);
    const KnownSetting* known = Find(key);
    if (!known) return "--set: there is no setting " + Quoted(key) + "; the settings are " + KnownSettingsList();
    if (std::string problem = known->check(assignment.substr(equals + 1)); !problem.empty())
        return "--set " + std::string(key) + ": " + problem + "; the settings are " + KnownSettingsList();
    return "";
}

void DropUnusableSettings(engine::Settings& settings, std::string_view source) {
    const std::string prefix = "settings: " + std::string(source) + ": ";
    for (const std::string& key : settings.Keys()) {
        const KnownSetting* known = Find(key);
        if (!known) {
            engine::Log(prefix + "the game has no setting " + Quoted(key) + "; it is not used");
            // With the key gone, a later read gets the default its caller passes, as AdNetworkFor
            // does with an empty text.
            settings.Remove(key);
        } else if (std::string problem = known->check(settings.GetString(key, "")); !problem.empty()) {
            engine::Log(prefix + key + " " + problem + "; using its default");
            settings.Remove(key);
        }
    }
}

}  // namespace app
