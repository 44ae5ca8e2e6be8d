/*
 * Opens a file, checks its type and size on the open descriptor, then reads it into a string sized
 * from that check. The read loop tolerates short reads and a file that shrinks, but refuses one
 * that has grown; each failure leaves one line in the problem text.
 */
#include "engine/core/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace engine {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

}  // namespace

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                                const std::string& kindOfFile, std::string& problem) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        problem = "cannot open (" + ErrnoText(errno) + ")";
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        problem = "cannot read (" + ErrnoText(errno) + ")";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = S_ISDIR(info.st_mode) ? "is a folder, not a " + kindOfFile : "is not a regular file";
        return std::nullopt;
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        problem = "is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    char extra = 0;  // a file that grew since fstat shows here
    while (true) {
        // Once the text is full, one more byte is requested: a 5-byte file gives 5, then 0 and the
        // loop ends, while a 1 there means it grew.
        const bool inText = got < text.size();
        const ssize_t n =
            inText ? ::read(fd.Get(), text.data() + got, text.size() - got) : ::read(fd.Get(), &extra, 1);
        // A signal interrupted the call before any data arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = "read failed (" + ErrnoText(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        if (!inText) {
            problem = "changed while being read";
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    // If 10 bytes were expected and the file ended after 6, the unused zero bytes are cut off.
    text.resize(got);
    return text;
}

}  // namespace engine
