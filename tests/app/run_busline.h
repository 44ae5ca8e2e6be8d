#pragma once
// Running the executable the ways the data-folder tests need: as an unprivileged user (so that
// permission bits hold even when the tests run as root), with stdout sent somewhere of the test's
// choosing, or in the background while the test looks at what it holds.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace test {

// The user an unprivileged run becomes when the tests run as root ("nobody").
inline constexpr uid_t kUnprivilegedId = 65534;

struct RunSettings {
    // Drop root's rights first; a test that is not root runs unprivileged already.
    bool unprivileged = false;
    std::filesystem::path stdoutFile;  // empty: a file in the scratch folder
};

namespace detail {

// In the child between fork and exec: only async-signal-safe calls, and _exit on any failure.
[[noreturn]] inline void ExecChild(const std::string& program, std::vector<char*>& argv, int out, int err,
                                   bool dropRoot) {
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0))
        _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
}

inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int out, int err,
                   bool unprivileged) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const bool dropRoot = unprivileged && geteuid() == 0;
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) ExecChild(program, argv, out, err, dropRoot);
    return pid;
}

inline int OpenOutput(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    return fd;
}

}  // namespace detail

// Runs `program` to its end; its output files are kept in `scratch`.
inline ProgramResult RunProgramWith(const std::string& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& scratch, const RunSettings& settings) {
    const auto outFile = settings.stdoutFile.empty() ? scratch / "program.out" : settings.stdoutFile;
    const auto errFile = scratch / "program.err";
    const int out = detail::OpenOutput(outFile), err = detail::OpenOutput(errFile);
    const pid_t pid = detail::Spawn(program, args, out, err, settings.unprivileged);
    close(out);
    close(err);
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (settings.stdoutFile.empty()) result.out = ReadWholeFile(outFile);
    result.err = ReadWholeFile(errFile);
    return result;
}

// A program running in the background; killed (SIGKILL) when the object goes, if still running.
class BackgroundProgram {
public:
    BackgroundProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch)
        : errFile_(scratch / "background.err") {
        const int out = detail::OpenOutput(scratch / "background.out"), err = detail::OpenOutput(errFile_);
        pid_ = detail::Spawn(program, args, out, err, false);
        close(out);
        close(err);
    }
    ~BackgroundProgram() { Kill(); }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    pid_t Pid() const { return pid_; }
    // True while it has not ended (it is reaped here once it has).
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }
    // SIGKILL, then waits for it: no clean quit, no save.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    std::string Err() const { return ReadWholeFile(errFile_); }

private:
    std::filesystem::path errFile_;
    pid_t pid_ = -1;
};

// The test's own hold on a lock file, as a running game would hold it.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file)
        : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock " + file.string());
    }
    ~HeldLock() { close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

// Every entry under `folder` (not following links) with its permission bits: a folder as
// "folder", a link as its target, a file as its bytes. Two equal listings mean nothing was
// created, removed or changed.
inline std::map<std::string, std::string> FolderListing(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> listing;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return listing;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), folder);
        const fs::file_status status = it->symlink_status();
        std::string& entry = listing[relative.string()];
        entry = std::to_string(static_cast<unsigned>(status.permissions())) + " ";
        if (fs::is_symlink(status)) {
            entry += "link to " + fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(status)) {
            entry += "folder";
        } else {
            entry += ReadWholeFile(it->path());
        }
    }
    return listing;
}

}  // namespace test
