#include "app/data_folder.h"

#include <cstdlib>

namespace app {

std::filesystem::path DataFolder(const std::optional<std::string>& explicitDir) {
    if (explicitDir) return *explicitDir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "busline";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "busline";
    return {};
}

}  // namespace app
