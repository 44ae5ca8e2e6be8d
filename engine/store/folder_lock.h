#pragma once
// One running game per data folder: an exclusive advisory lock (flock) on a file in the folder,
// held for as long as the object lives. The kernel drops it when the process ends, however it
// ends, so a killed game never leaves the folder locked.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FolderLock {
public:
    struct Failure {
        // Another process holds the lock; otherwise the lock file could not be opened or locked.
        bool heldElsewhere = false;
        // The holder's process id as it wrote it in the lock file; 0 when unknown.
        long holderPid = 0;
        std::string reason;
    };

    // Opens (creating if missing) and locks `lockFile`, then writes this process's id in it.
    // Never waits: empty with `failure` filled when another process holds it. One open, one flock.
    static std::optional<FolderLock> Take(const std::filesystem::path& lockFile, Failure& failure);

    // Unlocks and closes.
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
