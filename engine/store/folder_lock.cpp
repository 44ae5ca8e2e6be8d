#include "engine/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace engine {
namespace {

std::string ErrorText(int error) { return std::strerror(error); }

// The process id the holder wrote, or 0: the file is anyone's to write, so only digits count.
long ReadHolderPid(int fd) {
    char text[24];
    const ssize_t got = pread(fd, text, sizeof text, 0);
    if (got <= 0) return 0;
    long pid = 0;
    auto [end, error] = std::from_chars(text, text + got, pid);
    return error == std::errc{} && pid > 0 && (end == text + got || *end == '\n') ? pid : 0;
}

void WriteOwnPid(int fd) {
    const std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
    // Only a hint for the message of a second copy: a failed write changes nothing else.
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& lockFile, Failure& failure) {
    // Close-on-exec: a browser started from the game must not keep the folder locked after it.
    int fd;
    while ((fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
        failure = {false, 0, "cannot open " + lockFile.string() + ": " + ErrorText(errno)};
        return std::nullopt;
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        failure = {error == EWOULDBLOCK, error == EWOULDBLOCK ? ReadHolderPid(fd) : 0,
                   "cannot lock " + lockFile.string() + ": " + ErrorText(error)};
        close(fd);
        return std::nullopt;
    }
    WriteOwnPid(fd);
    return FolderLock(fd);
}

FolderLock::~FolderLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (fd_ >= 0) close(fd_);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

}  // namespace engine
