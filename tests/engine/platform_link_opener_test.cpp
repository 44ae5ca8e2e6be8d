/*
 * Runs SystemLinkOpener against small shell scripts written to a temporary folder, so that a real
 * child process is started but no browser opens. A script records the arguments it got, then does
 * what the test wants of it: exits, kills itself or waits at a named pipe. Open starts the child
 * and Poll, WaitForChildrenForTest or the destructor collects it, so the tests look at files, the
 * captured log, the failure count and the process table in between. Whatever a script writes can
 * be read only once its child has ended. The last test covers RecordingLinkOpener, which keeps
 * links in lists.
 */
#include "engine/platform/system_link_opener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty list, so a child that wrote nothing
// shows up as a failed comparison.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Blocks until `pid` has exited, without reaping it.
void WaitUntilExited(pid_t pid) {
    siginfo_t info{};
    int result = 0;
    do {
        // WNOWAIT leaves the child a zombie; without it this call would take the exit status and
        // leave nothing for the opener to reap. A signal can interrupt the wait, hence the retry
        // on EINTR.
        result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (result == -1 && errno == EINTR);
    // In a helper, ASSERT leaves only the helper: the calling test goes on after a failure here.
    ASSERT_EQ(result, 0) << std::strerror(errno);
}

// True while `pid` is a child of ours that has not been reaped (running or zombie).
bool IsUnreaped(pid_t pid) {
    siginfo_t info{};
    // With WNOHANG, waitid returns 0 for a child still running as well as for a zombie. It fails
    // only when there is no such child left to wait for, which is the case after reaping.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Uses EXPECT because ASSERT needs a void function; with no child it returns -1 instead of reading
// the front of an empty list.
pid_t OnlyChild(const SystemLinkOpener& opener) {
    EXPECT_EQ(opener.Children().size(), 1u);
    return opener.Children().empty() ? -1 : opener.Children().front();
}

// A temp dir with a stand-in opener script; `body` runs after the arguments are recorded
// in args_ (argument count first, then one argument per line).
class SystemLinkOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "busline-opener-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the folder's real name is in pattern only after
        // this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        args_ = dir_ / "args";
        gate_ = dir_ / "gate";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call overwrites the same opener.sh, so a test that needs several bodies must run them
    // one after another.
    std::string Script(const std::string& body = "") {
        const fs::path path = dir_ / "opener.sh";
        // The stream is a temporary, closed at the end of this statement. That matters because
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\n"
                            << "printf '%s\\n' \"$#\" \"$@\" > '" << args_.string() << "'\n"
                            << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // A child running this waits until ReleaseGate().
    std::string GatedScript() {
        // mkfifo fails if the path exists, so this can be called once per test. The script blocks
        // opening the pipe until a writer comes.
        EXPECT_EQ(mkfifo(gate_.c_str(), 0600), 0);
        return Script("read line < '" + gate_.string() + "'");
    }
    void ReleaseGate() {
        const int fd = open(gate_.c_str(), O_WRONLY);  // returns once the child is reading
        ASSERT_GE(fd, 0);
        // The newline completes the script's read, which then succeeds and lets the script end
        // with status 0.
        ASSERT_EQ(write(fd, "go\n", 3), 3);
        close(fd);
    }

    fs::path dir_;
    fs::path args_;
    fs::path gate_;
};

TEST_F(SystemLinkOpenerTest, PassesTheLinkAsOneUnchangedArgument) {
    // Were a shell involved, these would create files next to the script.
    const fs::path pwned = dir_ / "pwned";
    const fs::path out = dir_ / "out";
    // A shell would run touch in the first link (${IFS} gives it a space), substitute the output
    // of id in the second, write to a file in the third and could expand the wildcards in the
    // last.
    const std::vector<std::string> links = {
        "https://a.example/x;touch${IFS}" + pwned.string(),
        "https://a.example/$(id)`id`",
        "https://a.example/?q='single'\"double\"&z=1|cat>" + out.string(),
        "https://a.example/*?[a]~#&&",
    };
    SystemLinkOpener opener(Script());
    for (const auto& link : links) {
        ASSERT_TRUE(opener.Open(link)) << link;
        // The next script run truncates args_, so each link is waited for and checked before
        // another is opened.
        opener.WaitForChildrenForTest();
        EXPECT_EQ(ReadLines(args_), (std::vector<std::string>{"1", link}));
    }
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(SystemLinkOpenerTest, ChildStreamsAreDevNull) {
    const fs::path streams = dir_ / "streams";
    // $$ is the script's own process, not the readlink inside $(...), whose output is a pipe. The
    // targets are captured first because the redirection on printf may change the shell's own
    // stream 1 while it runs.
    SystemLinkOpener opener(
        Script("fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
               "printf '%s\\n' \"$fds\" > '" + streams.string() + "'"));
    ASSERT_TRUE(opener.Open("https://a.example/"));
    opener.WaitForChildrenForTest();
    EXPECT_EQ(ReadLines(streams), (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
}

TEST_F(SystemLinkOpenerTest, ChildDoesNotInheritTheGamesFiles) {
    const fs::path marker = dir_ / "save.db";
    std::ofstream(marker) << "x";
    const int fd = open(marker.c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
    ASSERT_GE(fd, 0);
    const fs::path seen = dir_ / "seen";
    // The child looks up the same descriptor number. The shell may use that number for something
    // of its own, so the check is that it does not lead to the marker file, not that it is closed.
    SystemLinkOpener opener(Script("target=$(readlink /proc/$$/fd/" + std::to_string(fd) + ")\n" +
                                   "printf '%s\\n' \"$target\" > '" + seen.string() + "'"));
    ASSERT_TRUE(opener.Open("https://a.example/"));
    opener.WaitForChildrenForTest();
    close(fd);
    const auto lines = ReadLines(seen);
    EXPECT_NE(lines.empty() ? "" : lines[0], marker.string());
}

TEST_F(SystemLinkOpenerTest, RefusesUnsafeLinkWithoutStartingAnything) {
    SystemLinkOpener opener(Script());
    LogCapture log;
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
    EXPECT_FALSE(opener.Open("https://a.example/\nlink: opened fake"));
    EXPECT_EQ(opener.Children().size(), 0u);
    EXPECT_FALSE(fs::exists(args_));
    ASSERT_EQ(log.Lines().size(), 2u);
    // The second link holds a newline that would split its log entry in two, the latter half
    // reading like a genuine message. rfind with position 0 tests that the line starts with the
    // text.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.rfind("link: refused", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST_F(SystemLinkOpenerTest, MissingProgramIsLoggedAndFails) {
    for (const std::string& program :
         std::vector<std::string>{"busline-no-such-opener", (dir_ / "absent.sh").string()}) {
        SystemLinkOpener opener(program);
        LogCapture log;
        // The failed start is reported by Open itself, for a bare name and a full path alike, and
        // leaves no child to collect.
        EXPECT_FALSE(opener.Open("https://a.example/")) << program;
        EXPECT_EQ(opener.Children().size(), 0u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("link: cannot start " + program)) << log.Lines()[0];
    }
}

TEST_F(SystemLinkOpenerTest, PollReapsAFinishedChild) {
    SystemLinkOpener opener(Script());
    ASSERT_TRUE(opener.Open("https://a.example/"));
    const pid_t child = OnlyChild(opener);
    // Poll does not wait, so the child must have ended first. The check after this shows that it
    // is Poll, and nothing earlier, that reaps it.
    WaitUntilExited(child);
    EXPECT_TRUE(IsUnreaped(child));
    opener.Poll();
    EXPECT_EQ(opener.Children().size(), 0u);
    EXPECT_FALSE(IsUnreaped(child));
}

TEST_F(SystemLinkOpenerTest, PollLeavesARunningChildAndReturns) {
    SystemLinkOpener opener(GatedScript());
    ASSERT_TRUE(opener.Open("https://a.example/"));
    const pid_t child = OnlyChild(opener);
    opener.Poll();
    opener.Poll();
    EXPECT_EQ(opener.Children(), std::vector<pid_t>{child});
    // Must come before the wait below, which would otherwise never return: the child is still
    // blocked at the gate.
    ReleaseGate();
    opener.WaitForChildrenForTest();
    EXPECT_EQ(opener.Children().size(), 0u);
    EXPECT_FALSE(IsUnreaped(child));
}

TEST_F(SystemLinkOpenerTest, LogsHowAFailedChildEnded) {
    struct Case {
        const char* body;
        const char* expected;
    };
    for (const Case c : {Case{"exit 3", "exited with status 3"},
                         Case{"kill -TERM $$", "was killed by signal 15"}}) {
        // Rewritten for each case under the same path, which the expected log line then starts
        // with, as in "link: <path> exited with status 3".
        const std::string program = Script(c.body);
        SystemLinkOpener opener(program);
        LogCapture log;
        ASSERT_TRUE(opener.Open("https://a.example/"));
        opener.WaitForChildrenForTest();
        EXPECT_TRUE(log.Contains("link: " + program + " " + c.expected)) << c.body;
    }
}

// The count a screen watches to say that no browser opened: a program that cannot start counts
// at once, one that ends badly once Poll has seen it end; a success or a refused link never.
TEST_F(SystemLinkOpenerTest, CountsEachLinkThatCouldNotBeOpened) {
    struct Case {
        const char* what;
        const char* program;  // nullptr: the stand-in script running `body`
        const char* body;
        const char* link;
        uint64_t afterOpen, afterPoll;
    };
    // Kept in a variable because the table below stores only its c_str() pointer.
    const std::string absent = (dir_ / "absent.sh").string();
    const Case cases[] = {
        {"no such program", "busline-no-such-opener", "", "https://a.example/", 1, 1},
        {"no such file", absent.c_str(), "", "https://a.example/", 1, 1},
        {"no browser found", nullptr, "exit 3", "https://a.example/", 0, 1},
        {"killed", nullptr, "kill -TERM $$", "https://a.example/", 0, 1},
        {"opened", nullptr, "exit 0", "https://a.example/", 0, 0},
        {"an unsafe link", nullptr, "exit 3", "javascript:alert(1)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemLinkOpener opener(c.program ? std::string(c.program) : Script(c.body));
        opener.Open(c.link);
        // Holds even if the script has already exited: its bad end is counted when Poll collects
        // it, so "exit 3" reads 0 here and 1 afterwards.
        EXPECT_EQ(opener.FailureCount(), c.afterOpen);
        // Waiting without reaping makes one Poll enough to collect the child. Where nothing was
        // started, the loop has nothing to do.
        for (const pid_t child : opener.Children()) WaitUntilExited(child);
        opener.Poll();
        EXPECT_EQ(opener.Children().size(), 0u);
        EXPECT_EQ(opener.FailureCount(), c.afterPoll);
    }
    // Two failures count twice.
    SystemLinkOpener opener(Script("exit 1"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(opener.Open("https://a.example/"));
    opener.WaitForChildrenForTest();
    EXPECT_EQ(opener.FailureCount(), 2u);
}

TEST_F(SystemLinkOpenerTest, SuccessfulChildLogsNothing) {
    SystemLinkOpener opener(Script());
    LogCapture log;
    ASSERT_TRUE(opener.Open("https://a.example/"));
    opener.WaitForChildrenForTest();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SystemLinkOpenerTest, DestructorReapsFinishedChildren) {
    // Held by pointer so that reset() can run the destructor in the middle of the test.
    auto opener = std::make_unique<SystemLinkOpener>(Script());
    ASSERT_TRUE(opener->Open("https://a.example/"));
    const pid_t child = OnlyChild(*opener);
    WaitUntilExited(child);
    opener.reset();
    EXPECT_FALSE(IsUnreaped(child));
}

TEST_F(SystemLinkOpenerTest, DestructorDoesNotWaitForARunningChild) {
    auto opener = std::make_unique<SystemLinkOpener>(GatedScript());
    ASSERT_TRUE(opener->Open("https://a.example/"));
    const pid_t child = OnlyChild(*opener);
    opener.reset();
    EXPECT_TRUE(IsUnreaped(child));
    ReleaseGate();  // the child was neither killed nor waited for: it still reads the gate
    int status = 0;
    // With the opener gone, the test has to reap the child itself. A normal exit with status 0
    // shows that its read got the line from the gate.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(RecordingLinkOpener, RecordsSafeLinksInOrderAndRefusesUnsafeOnes) {
    RecordingLinkOpener opener;
    LogCapture log;
    EXPECT_TRUE(opener.Open("https://busline.example.org/privacy"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_TRUE(opener.Open("https://busline.example.org/games"));
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://busline.example.org/privacy",
                                                         "https://busline.example.org/games"}));
    EXPECT_EQ(opener.Refused(), (std::vector<std::string>{"file:///etc/passwd"}));
    // Only the refusal is logged; the two accepted links add no line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("link: refused unsafe link \"file:///etc/passwd\""));
}

}  // namespace
}  // namespace engine
