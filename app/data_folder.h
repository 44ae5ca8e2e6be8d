#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/store/folder_lock.h"

namespace app {

// The folder of the saved game: `explicitDir` when given, else $XDG_DATA_HOME/busline, else
// ~/.local/share/busline. Empty when none can be found (no HOME either).
std::filesystem::path DataFolder(const std::optional<std::string>& explicitDir);

// The file in the data folder whose lock says a game is using the folder.
inline constexpr const char* kFolderLockFileName = "busline.lock";

// Makes `folder` ready for a game and claims it for this process: created if missing, checked
// to be a folder this process can create files in, and locked for as long as the result lives.
// Empty with `problem` set (a sentence for the player) when the folder cannot be used or another
// copy of the game holds it. Cost: a few system calls.
std::optional<engine::FolderLock> ClaimDataFolder(const std::filesystem::path& folder, std::string& problem);

}  // namespace app
