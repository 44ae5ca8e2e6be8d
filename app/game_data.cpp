/*
 * Finds the game's data from the place of the running program, in two steps that InstalledGameData
 * joins: ask the system for the executable's path, then try the data folder relative to it.
 */
#include "app/game_data.h"

#include <system_error>

namespace app {

std::filesystem::path GameDataBeside(const std::filesystem::path& executable, const std::filesystem::path& relativeData) {
    if (executable.empty()) return {};
    std::error_code ec;
    // Folds ".." by text alone: /usr/bin/busline with ../share/busline gives /usr/share/busline.
    const std::filesystem::path folder = (executable.parent_path() / relativeData).lexically_normal();
    if (!std::filesystem::is_regular_file(folder / "config" / "settings.json", ec)) return {};
    return folder;
}

std::filesystem::path RunningExecutable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self;
}

// Sets looked only on failure, with a different reason for each of the two steps.
std::filesystem::path InstalledGameData(std::string& looked) {
    const std::filesystem::path self = RunningExecutable();
    if (self.empty()) {
        looked = "the system does not say where the running program is (no /proc/self/exe)";
        return {};
    }
    const std::filesystem::path data = GameDataBeside(self, BUSLINE_DATA_FROM_BIN);
    if (data.empty())
        looked = "no config/settings.json in " + (self.parent_path() / BUSLINE_DATA_FROM_BIN).lexically_normal().string();
    return data;
}

const char* GameVersion() { return BUSLINE_VERSION; }

}  // namespace app
