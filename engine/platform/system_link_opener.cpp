#include "engine/platform/system_link_opener.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// posix_spawn's file actions and attributes for an opener child: standard streams on
// /dev/null, none of the game's other descriptors, default signal handling, and its own
// process group so a Ctrl+C meant for the game does not reach it.
class SpawnSetup {
public:
    SpawnSetup() {
        actions_ready_ = posix_spawn_file_actions_init(&actions_) == 0;
        attributes_ready_ = posix_spawnattr_init(&attributes_) == 0;
        if (!actions_ready_ || !attributes_ready_) {
            error_ = ENOMEM;
            return;
        }
        Check(posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
        Check(posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0));
        Check(posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0));
        Check(posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1));

        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        Check(posix_spawnattr_setsigmask(&attributes_, &none));
        Check(posix_spawnattr_setsigdefault(&attributes_, &all));
        Check(posix_spawnattr_setpgroup(&attributes_, 0));
        Check(posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                         POSIX_SPAWN_SETPGROUP));
    }
    ~SpawnSetup() {
        if (actions_ready_) posix_spawn_file_actions_destroy(&actions_);
        if (attributes_ready_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int error() const { return error_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    void Check(int result) {
        if (error_ == 0) error_ = result;
    }

    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actions_ready_ = false;
    bool attributes_ready_ = false;
    int error_ = 0;
};

}  // namespace

SystemLinkOpener::SystemLinkOpener(std::string program) : program_(std::move(program)) {}

// A child still running at this point is typically xdg-open waiting on a browser, which
// can take as long as the browser stays open. Waiting for it would hang quitting, so it
// is left: when the game exits it is adopted by init, which reaps it. The opener lives
// for the whole run, so no child is left unreaped while the game is still going.
SystemLinkOpener::~SystemLinkOpener() { Poll(); }

bool SystemLinkOpener::Open(const std::string& url) {
    if (!AdmitLink(url)) return false;

    SpawnSetup setup;
    if (setup.error() != 0) {
        Log("link: cannot prepare to start " + program_ + ": " + std::strerror(setup.error()));
        CountFailure();
        return false;
    }
    std::string program = program_;
    std::string argument = url;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int result =
        posix_spawnp(&pid, program_.c_str(), setup.actions(), setup.attributes(), argv, environ);
    if (result != 0) {
        Log("link: cannot start " + program_ + ": " + std::strerror(result));
        CountFailure();
        return false;
    }
    children_.push_back(pid);
    return true;
}

void SystemLinkOpener::Poll() {
    std::erase_if(children_, [this](pid_t pid) { return Reap(pid, WNOHANG); });
}

void SystemLinkOpener::WaitForChildrenForTest() {
    for (const pid_t pid : children_) Reap(pid, 0);
    children_.clear();
}

bool SystemLinkOpener::Reap(pid_t pid, int wait_flags) {
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(pid, &status, wait_flags);
    } while (result == -1 && errno == EINTR);
    if (result == 0) return false;
    // -1 here is ECHILD: already reaped elsewhere, or SIGCHLD is ignored and the
    // kernel reaped it. Either way there is nothing left to wait for.
    if (result == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            Log("link: " + program_ + " exited with status " + std::to_string(WEXITSTATUS(status)));
            CountFailure();
        } else if (WIFSIGNALED(status)) {
            Log("link: " + program_ + " was killed by signal " + std::to_string(WTERMSIG(status)));
            CountFailure();
        }
    }
    return true;
}

}  // namespace engine
