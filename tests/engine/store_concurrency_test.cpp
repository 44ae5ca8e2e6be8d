// The key/value store when another connection or another process uses the same file: two first
// starts at once, and saves that meet another writer's lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "support/temp_dir.h"

namespace {

using engine::KeyValueStore;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// A plain SQLite connection of the test's own: the other writer.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // Empty on success, otherwise SQLite's message.
    std::string Execute(const std::string& sql) {
        char* error = nullptr;
        int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        return code == SQLITE_OK ? std::string() : message;
    }

private:
    sqlite3* db_ = nullptr;
};

// SQLite's clock while a connection waits for a lock: installed as the default file system layer,
// it passes everything to the real one except sleeps, which it counts and never spends. SQLite's
// busy timeout adds up the sleeps it asked for, so a wait runs its full course in no time.
class SimulatedSqliteSleep {
public:
    SimulatedSqliteSleep() {
        if (active_) throw std::logic_error("one simulated SQLite sleep at a time");
        sqlite3_initialize();
        real_ = sqlite3_vfs_find(nullptr);
        layer_ = *real_;
        layer_.zName = "busline-test-simulated-sleep";
        layer_.xSleep = &Sleep;
        active_ = this;
        sqlite3_vfs_register(&layer_, 1);
    }
    ~SimulatedSqliteSleep() {
        sqlite3_vfs_unregister(&layer_);
        sqlite3_vfs_register(real_, 1);
        active_ = nullptr;
    }
    SimulatedSqliteSleep(const SimulatedSqliteSleep&) = delete;
    SimulatedSqliteSleep& operator=(const SimulatedSqliteSleep&) = delete;

    // Called on the sleeping thread in place of each sleep.
    void OnSleep(std::function<void()> hook) { hook_ = std::move(hook); }
    // Milliseconds of sleep asked for so far.
    long long MillisecondsAsked() const { return microseconds_ / 1000; }
    int SleepsAsked() const { return sleeps_; }

private:
    static int Sleep(sqlite3_vfs*, int microseconds) {
        active_->sleeps_ += 1;
        active_->microseconds_ += microseconds;
        if (active_->hook_) active_->hook_();
        return microseconds;
    }

    static inline SimulatedSqliteSleep* active_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs layer_{};
    std::function<void()> hook_;
    std::atomic<int> sleeps_{0};
    std::atomic<long long> microseconds_{0};
};

class StoreLockTest : public ::testing::Test {
protected:
    SimulatedSqliteSleep sleep_;
    test::TempDir folder_;
    const fs::path file_ = folder_.Path() / "store.db";
};

TEST_F(StoreLockTest, SaveWaitsForAnotherWriterAndSucceedsWhenItCommits) {
    KeyValueStore store(file_);
    store.SetInt("fare", 3);
    OtherConnection other(file_);
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE; INSERT INTO kv(key, kind, value) VALUES('other', 1, 7)"), "");

    // The other writer commits once the save is waiting for it, and not before.
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false, committed = false, saveReturned = false;
    const std::thread::id saver = std::this_thread::get_id();
    sleep_.OnSleep([&] {
        if (std::this_thread::get_id() != saver) return;
        std::unique_lock lock(mutex);
        waiting = true;
        changed.notify_all();
        changed.wait(lock, [&] { return committed; });
    });
    std::string commitError;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting || saveReturned; });
        commitError = other.Execute("COMMIT");
        committed = true;
        changed.notify_all();
    });

    engine::LogCapture log;
    const bool saved = store.Save();
    {
        std::lock_guard lock(mutex);
        saveReturned = true;
        changed.notify_all();
    }
    writer.join();
    EXPECT_EQ(commitError, "");
    EXPECT_TRUE(saved) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_GE(sleep_.SleepsAsked(), 1) << "the save never met the other writer's lock";

    KeyValueStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("fare"), 3);
    EXPECT_EQ(reopened.GetInt("other"), 7);
}

TEST_F(StoreLockTest, SaveBlockedPastTheBusyTimeoutKeepsChangesForTheNextSave) {
    KeyValueStore store(file_);
    store.SetInt("fare", 3);
    {
        OtherConnection other(file_);
        ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), "");
        engine::LogCapture log;
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_THAT(log.Lines()[0], HasSubstr(file_.string()));
        EXPECT_THAT(log.Lines()[0], HasSubstr("locked"));
        EXPECT_TRUE(store.HasUnsavedChanges());
        // Long enough for another copy's save to finish, short enough not to hang a quit.
        EXPECT_GE(sleep_.MillisecondsAsked(), 1000);
        EXPECT_LE(sleep_.MillisecondsAsked(), 5000);
    }
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    KeyValueStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("fare"), 3);
}

// Runs in a forked child and never returns: gtest must not go on in two processes. Waits for
// `start_fd` to close, opens and saves the store, and writes what happened to `report_fd`:
// "saved" alone when all went well.
[[noreturn]] void FirstStartInChild(const fs::path& file, int start_fd, int report_fd, int copy) {
    char unused;
    while (read(start_fd, &unused, 1) < 0 && errno == EINTR) {
    }
    std::string report;
    {
        engine::LogCapture log;
        KeyValueStore store(file);
        store.SetInt("copy " + std::to_string(copy), copy);
        report = store.Save() ? "saved" : "not saved";
        if (!store.SetAsidePath().empty()) report += ", set a file aside";
        for (const std::string& line : log.Lines()) report += "; " + line;
    }
    for (size_t done = 0; done < report.size();) {
        ssize_t wrote = write(report_fd, report.data() + done, report.size() - done);
        if (wrote <= 0 && errno != EINTR) _exit(3);
        if (wrote > 0) done += static_cast<size_t>(wrote);
    }
    _exit(0);
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[512];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

TEST(StoreFirstStartTest, TwoProcessesCreatingTheSameStoreAtOnceBothSave) {
    constexpr int kRounds = 60;
    test::TempDir folder;
    std::vector<std::string> failures;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path file = folder.Path() / ("store-" + std::to_string(round) + ".db");
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        int reports[2][2];
        pid_t children[2];
        for (int copy = 0; copy < 2; ++copy) {
            ASSERT_EQ(pipe(reports[copy]), 0);
            children[copy] = fork();
            ASSERT_GE(children[copy], 0);
            if (children[copy] == 0) {
                close(start[1]);
                close(reports[copy][0]);
                FirstStartInChild(file, start[0], reports[copy][1], copy);
            }
            close(reports[copy][1]);
        }
        close(start[0]);
        close(start[1]);  // both children go
        for (int copy = 0; copy < 2; ++copy) {
            const std::string report = ReadToEnd(reports[copy][0]);
            close(reports[copy][0]);
            int status = 0;
            ASSERT_EQ(waitpid(children[copy], &status, 0), children[copy]);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report != "saved")
                failures.push_back("round " + std::to_string(round) + ", copy " + std::to_string(copy) + ": " +
                                   report);
        }
        engine::LogCapture log;
        KeyValueStore reopened(file);
        if (reopened.GetInt("copy 0", -1) != 0 || reopened.GetInt("copy 1", -1) != 1 || !log.Lines().empty())
            failures.push_back("round " + std::to_string(round) + ": the reopened store lost a save");
    }
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures in " << kRounds << " rounds, the first: "
                                  << failures.front();
}

}  // namespace
