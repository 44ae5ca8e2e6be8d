#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The folder of the saved game: `explicitDir` when given, else $XDG_DATA_HOME/busline, else
// ~/.local/share/busline. Empty when none can be found (no HOME either).
std::filesystem::path DataFolder(const std::optional<std::string>& explicitDir);

}  // namespace app
