#pragma once
// The keys of assets/config/settings.json that the game reads, and what each must hold. --set
// accepts only these; a file value that breaks its rule is logged and left out.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Settings;
}

namespace app {

// The setting that turns waiting for the display's refresh off ("false"); on by default.
inline constexpr const char* kVsyncSetting = "VSync";

struct KnownSetting {
    const char* key;
    const char* holds;  // "an http(s) link", for messages and --help
    // "" when `value` suits the key, else why not (one line).
    std::string (*check)(std::string_view value);
};

// Sorted by key. Cost: none (a fixed table).
const std::vector<KnownSetting>& KnownSettings();

// "AdNetwork (an ad network profile ...), MoreGamesLink (an http(s) link), ..." on one line.
std::string KnownSettingsList();

// Checks a --set KEY=VALUE: "" when KEY is known and VALUE suits it, else the message.
std::string CheckSettingAssignment(std::string_view assignment);

// Removes every value of `settings` (read from `source`) that the game does not know or that
// breaks its key's rule, one log line each. Cost: O(keys).
void DropUnusableSettings(engine::Settings& settings, std::string_view source);

}  // namespace app
