// A read-only look at a store file: what it reads, and that it never creates, moves or changes a
// file, also beside a store that has the file open.
#include "engine/store/store_snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::ReadStoreSnapshot;
using Outcome = engine::StoreSnapshot::Outcome;
using ::testing::HasSubstr;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in the folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    // The map sorts by name, so two listings compare equal whatever order the directory yields its
    // entries in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(not a file)";
    return files;
}

class StoreSnapshotTest : public ::testing::Test {
protected:
    test::TempDir folder_;
    const fs::path file_ = folder_.Path() / "store.db";
};

TEST_F(StoreSnapshotTest, ReadsASavedStoreAndLeavesTheFolderAsItWas) {
    {
        KeyValueStore store(file_);
        store.SetInt("laps", 3);
        store.SetFloat("volume", 0.5f);
        store.SetString("name", "Ann");
        ASSERT_TRUE(store.Save());
    }
    const auto before = Files(folder_.Path());
    // When its last connection closes, SQLite removes the -wal and -shm files. One remaining file
    // means that the snapshot has to cope without them, and any that appear later are its doing.
    ASSERT_EQ(before.size(), 1u) << "a clean close leaves the file alone";

    engine::LogCapture log;
    const engine::StoreSnapshot snapshot = ReadStoreSnapshot(file_);
    EXPECT_EQ(snapshot.outcome, Outcome::Read) << snapshot.reason;
    // Entries come sorted by key, not in the order they were set, and values of each kind come as
    // text: the float 0.5f reads "0.5".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"laps", "3"}, {"name", "Ann"}, {"volume", "0.5"}};
    EXPECT_EQ(snapshot.entries, expected);
    EXPECT_EQ(Files(folder_.Path()), before) << "no -wal or -shm made, nothing changed";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreSnapshotTest, ReadsTheLatestSavesOfAStoreThatIsOpen) {
    // Stays open through the whole test, so the later saves remain in the write-ahead log. A
    // reader of the main file alone would miss them.
    KeyValueStore store(file_);
    store.SetInt("stop", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("stop", 2);
    store.SetInt("only in the log", 9);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(fs::exists(file_.string() + "-wal"));
    // The -shm file is left out on purpose: it is the index that connections share while they
    // work, so its bytes may change without any stored data changing.
    const std::string fileBefore = ReadBytes(file_), logBefore = ReadBytes(file_.string() + "-wal");

    const engine::StoreSnapshot snapshot = ReadStoreSnapshot(file_);
    EXPECT_EQ(snapshot.outcome, Outcome::Read) << snapshot.reason;
    // The newer value of "stop" and the key from the second save must both appear, which takes the
    // log into account as well as the file.
    const std::vector<std::pair<std::string, std::string>> expected = {{"only in the log", "9"}, {"stop", "2"}};
    EXPECT_EQ(snapshot.entries, expected);
    EXPECT_EQ(ReadBytes(file_), fileBefore);
    EXPECT_EQ(ReadBytes(file_.string() + "-wal"), logBefore);

    // The open store goes on saving after being read.
    store.SetInt("stop", 3);
    EXPECT_TRUE(store.Save());
    // "stop" sorts after "only in the log", so it is the last entry. The new value shows that a
    // snapshot reads the file afresh and is not kept from an earlier call.
    EXPECT_EQ(ReadStoreSnapshot(file_).entries.back(), (std::pair<std::string, std::string>{"stop", "3"}));
}

TEST_F(StoreSnapshotTest, AStoreWithNoEntriesReadsAsEmpty) {
    { KeyValueStore store(file_); }
    // The store above was opened and closed without a save. That alone must leave a file behind,
    // or the outcome would be NoFile.
    const engine::StoreSnapshot snapshot = ReadStoreSnapshot(file_);
    EXPECT_EQ(snapshot.outcome, Outcome::Read) << snapshot.reason;
    EXPECT_TRUE(snapshot.entries.empty());
}

struct SnapshotCase {
    std::string name;
    // Prepares the path before the snapshot, or leaves it untouched for the case where no file
    // exists.
    std::function<void(const fs::path& file)> make;
    Outcome outcome;
    // A part of the expected message, not the whole, so the wording around it may vary.
    std::string reason;
};

void PrintTo(const SnapshotCase& snapshotCase, std::ostream* out) { *out << snapshotCase.name; }

const SnapshotCase kSnapshotCases[] = {
    {"NoFile", [](const fs::path&) {}, Outcome::NoFile, ""},
    {"ZeroBytes", [](const fs::path& file) { std::ofstream{file}; }, Outcome::Read, ""},
    {"NotADatabase",
     [](const fs::path& file) { std::ofstream(file) << std::string(4096, 'x'); },
     Outcome::Unreadable, "not a database"},
    {"AnotherDatabase",
     [](const fs::path& file) {
         // This makes a sound SQLite file with a table that no store has, so the refusal must come
         // from looking at its contents, not from a failed open.
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(name, points)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     Outcome::Unreadable, "not a Busline store"},
    {"Folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, Outcome::Unreadable,
     "not a regular file"},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, Outcome::Unreadable,
     "not a regular file"},
};

// The base fixture is already a Test, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StoreSnapshotCaseTest : public StoreSnapshotTest, public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(StoreSnapshotCaseTest, SaysWhatItFoundAndLeavesEveryFile) {
    GetParam().make(file_);
    // Taken after the case has made its file, so the later comparison shows what the snapshot did,
    // including any file it created.
    const auto before = Files(folder_.Path());
    engine::LogCapture log;
    const engine::StoreSnapshot snapshot = ReadStoreSnapshot(file_);
    EXPECT_EQ(snapshot.outcome, GetParam().outcome) << snapshot.reason;
    EXPECT_THAT(snapshot.reason, HasSubstr(GetParam().reason));
    // Holds for the readable case as well, since a file of zero bytes has nothing in it.
    EXPECT_TRUE(snapshot.entries.empty());
    EXPECT_EQ(Files(folder_.Path()), before);
    // Problems are reported through outcome and reason alone; even an unreadable file puts nothing
    // in the log.
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, StoreSnapshotCaseTest, ::testing::ValuesIn(kSnapshotCases),
                         [](const auto& test) { return test.param.name; });

TEST(StoreSnapshotPathTest, PathsWithUriCharactersNameTheirOwnFile) {
    test::TempDir folder;
    // A URI reader would cut these names at '?' or '#', or decode "%41".
    for (const std::string name : {"store?mode=rwc.db", "store#1.db", "store%41.db", "store with spaces.db"}) {
        const fs::path file = folder.Path() / name;
        {
            KeyValueStore store(file);
            // The value repeats the file's name, so the snapshot shows which file was really
            // opened. If "store?mode=rwc.db" were cut at '?', the reader would look for "store"
            // instead.
            store.SetString("name", name);
            ASSERT_TRUE(store.Save()) << name;
        }
        const engine::StoreSnapshot snapshot = ReadStoreSnapshot(file);
        EXPECT_EQ(snapshot.outcome, Outcome::Read) << name << ": " << snapshot.reason;
        ASSERT_EQ(snapshot.entries.size(), 1u) << name;
        EXPECT_EQ(snapshot.entries[0].second, name);
    }
    // Four names must leave four files. A misread name that created a file would raise the count,
    // and so would a -wal or -shm file left by a snapshot.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 4);
}

}  // namespace
