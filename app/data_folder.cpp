/*
 * Chooses the folder of the saved game and claims it for this process. DataFolder only works out a
 * path from the option and the environment; ClaimDataFolder then creates, tests and locks that
 * folder and words each failure for the player. The order of its steps matters, since the lock is
 * a file inside the folder and can be taken only once the folder exists and accepts files.
 */
#include "app/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// Creates and removes a file: the one test of writing that holds for root, read-only mounts and
// access lists alike. Empty when it worked, else why not.
std::string TryCreatingAFile(const fs::path& folder) {
    // mkostemp replaces the X's in place, so it needs a string it can write to, and afterwards
    // probe holds the real name that unlink removes.
    std::string probe = (folder / ".busline-write-check-XXXXXX").string();
    const int fd = mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    unlink(probe.c_str());
    return {};
}

}  // namespace

std::filesystem::path DataFolder(const std::optional<std::string>& explicitDir) {
    if (explicitDir) return *explicitDir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "busline";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "busline";
    return {};
}

std::optional<engine::FolderLock> ClaimDataFolder(const fs::path& folder, std::string& problem) {
    const std::string name = folder.string();
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        problem = "the data folder " + name + " is not a folder";
        return std::nullopt;
    }
    fs::create_directories(folder, error);
    // The error code is tested and not the return value, because create_directories also returns
    // false when the folder was already there.
    if (error) {
        problem = "cannot make the data folder " + name + " (" + error.message() + ")";
        return std::nullopt;
    }
    if (std::string why = TryCreatingAFile(folder); !why.empty()) {
        problem = "cannot save in the data folder " + name + " (" + why + "); pass --data-dir with a writable folder";
        return std::nullopt;
    }
    engine::FolderLock::Failure failure;
    std::optional<engine::FolderLock> lock = engine::FolderLock::Take(folder / kFolderLockFileName, failure);
    if (lock) return lock;
    if (failure.heldElsewhere) {
        problem = "another copy of the game is running with the data folder " + name;
        // The process number is added only when the lock could name its holder.
        if (failure.holderPid > 0) problem += " (process " + std::to_string(failure.holderPid) + ")";
        problem += "; only one can use a data folder at a time";
    } else {
        problem = "cannot claim the data folder " + name + " (" + failure.reason + ")";
    }
    return std::nullopt;
}

}  // namespace app
