#pragma once
// Starting the game the ways the plain RunProgram cannot: with a changed environment, with
// standard output sent somewhere chosen, and running in the background to be sent signals
// while its log is read line by line (no sleeping: reads block until the game writes).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace test {

// Variables to set (a value) or to remove (nullopt) in the child's environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

inline std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The game started in the background, its stderr on a pipe.
class RunningProgram {
public:
    RunningProgram(const std::string& program, std::vector<std::string> args, const EnvironmentChanges& changes = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), program);
        std::vector<std::string> env = ChangedEnvironment(changes);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, Pointers(args).data(), Pointers(env).data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        err_ = fds[0];
    }
    ~RunningProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) close(err_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    // Reads the log until a line holds `text`; false when the program ended first.
    bool WaitForLine(const std::string& text) {
        while (log_.find(text) == std::string::npos)
            if (!ReadSome()) return false;
        return true;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // Reads the rest of the log and waits for the exit; exitCode -1 when a signal ended it.
    ProgramResult Finish() {
        while (ReadSome()) {
        }
        ProgramResult result;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        result.err = log_;
        return result;
    }

private:
    bool ReadSome() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(err_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            log_.append(buffer, static_cast<size_t>(got));
            return true;
        }
    }

    pid_t pid_ = -1;
    int err_ = -1;
    std::string log_;
};

// Runs to the end with the environment changed and standard output sent to `stdoutPath`.
inline ProgramResult RunWith(const std::string& program, std::vector<std::string> args, const EnvironmentChanges& changes,
                             const std::string& stdoutPath, const std::filesystem::path& scratch) {
    const auto errFile = scratch / "program.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<std::string> env = ChangedEnvironment(changes);
    ProgramResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, Pointers(args).data(), Pointers(env).data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.err = ReadWholeFile(errFile);
    return result;
}

}  // namespace test
