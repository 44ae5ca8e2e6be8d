// The key/value store against its file: damaged or foreign files, files out of reach, saves that
// fail, and saves that must survive the process being killed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/temp_dir.h"
#include "engine/store/key_value_store.h"
#include "engine/store/set_aside.h"

namespace {

using engine::KeyValueStore;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
namespace fs = std::filesystem;

using TempFolder = test::TempDir;

// A second, plain SQLite connection: how the tests tamper with a store behind its back.
class RawDatabase {
public:
    // A missing file is created here, because sqlite3_open opens for reading and writing and
    // creates on demand. The OtherSchema case depends on that to build a database from nothing.
    explicit RawDatabase(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~RawDatabase() { sqlite3_close(db_); }
    // A copy would hold the same handle, and the two destructors would close it twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Empty on success, otherwise SQLite's message.
    std::string Execute(const std::string& sql) {
        char* error = nullptr;
        // sqlite3_exec runs the statements of a string one after another and stops at the first
        // that fails, so a single call can carry several updates separated by semicolons.
        int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied into a string before SQLite's own buffer is released. When SQLite
        // supplies no text, the name of the code stands in, so a failure does not come back empty
        // and pass for success.
        std::string message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        return code == SQLITE_OK ? std::string() : message;
    }

    // The first column of the first row as text; empty when there is no row.
    std::string QueryText(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::string text;
        // The text pointer is null for an SQL NULL, such as group_concat over no rows, and a
        // string must not be built from null. It also dies with the statement, so the copy has to
        // come before sqlite3_finalize.
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

// A file that cannot be opened reads as an empty string rather than an error, so a comparison with
// "not equal" also holds when the file is gone.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Existing content is replaced, not appended to. The stream is a temporary that closes at the end
// of the statement, so the bytes are in the file before the caller's next line runs.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Appends to the name itself; the path operator / would add a folder level instead. "store.db"
// with "-wal" becomes "store.db-wal", the name SQLite gives the log beside that database.
fs::path WithSuffix(const fs::path& file, const std::string& suffix) { return file.string() + suffix; }

// A healthy store, big enough to span several pages.
void SaveHealthyStore(const fs::path& file) {
    // The store closes when this function returns, so callers can edit the file's bytes without an
    // open connection. The 300 values of 100 characters make 30000 bytes, more than seven pages of
    // 4096. The integer "number" is there for the cases that tamper with one row.
    KeyValueStore store(file);
    for (int i = 0; i < 300; ++i) store.SetString("entry " + std::to_string(i), std::string(100, 'a' + i % 26));
    store.SetInt("number", 1);
    if (!store.Save()) throw std::runtime_error("could not make a healthy store");
}

// SQLite's verdict on `file`, read without touching it.
std::string CheckVerdict(const fs::path& file, const std::string& pragma) {
    sqlite3* db = nullptr;
    // immutable=1 promises SQLite that the file will not change, so it takes no locks and neither
    // reads nor creates -wal and -shm files.
    const std::string uri = "file:" + file.string() + "?immutable=1";
    std::string verdict;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, ("PRAGMA " + pragma).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    // A failed open can still leave a handle that needs closing, so this stands outside the
    // condition. Closing a null handle does nothing.
    sqlite3_close(db);
    return verdict;
}

// One flipped bit in a key: "Progress189" becomes "Progzess189", which sorts after every other
// key, so the table is out of order while every page still looks well formed.
void FlipABitInAKey(const fs::path& file) {
    {
        // The inner scope closes the store before its bytes are read and changed. Numbers from 100
        // to 300 have three digits each, so the keys have one length and their text order is also
        // their numeric order.
        KeyValueStore store(file);
        for (int i = 100; i <= 300; ++i) store.SetInt("Progress" + std::to_string(i), i);
        if (!store.Save()) throw std::runtime_error("could not make the store");
    }
    std::string bytes = ReadBytes(file);
    // The key must occur once: with a second copy, changing the first would make the two disagree,
    // which is another kind of damage than a row out of order.
    const size_t at = bytes.find("Progress189");
    if (at == std::string::npos || bytes.find("Progress189", at + 1) != std::string::npos)
        throw std::runtime_error("the key is not in the file exactly once");
    // Offsets 0 to 3 hold "Prog", so offset 4 is the second 'r'.
    bytes[at + 4] = 'z';  // 'r' is 0x72, 'z' is 0x7a: one bit
    WriteBytes(file, bytes);
    // Both verdicts are checked so that the case keeps its point: the damage must pass the quicker
    // check and fail the full one. An empty verdict stops here too, so the next line is not
    // satisfied by a file that could not be read at all.
    if (CheckVerdict(file, "quick_check") != "ok") throw std::runtime_error("quick_check sees the flip");
    if (CheckVerdict(file, "integrity_check") == "ok") throw std::runtime_error("integrity_check misses the flip");
}

void TamperWith(const fs::path& file, const std::string& sql) {
    SaveHealthyStore(file);
    // The healthy store is already closed here. When this last connection closes in turn, SQLite
    // folds any write-ahead log into the main file, so a byte copy of that file contains the
    // tampering.
    RawDatabase raw(file);
    // A statement that fails must stop the test, or the case would run on a store that is still
    // healthy.
    if (std::string error = raw.Execute(sql); !error.empty()) throw std::runtime_error(error);
}

// `make` gets a path in a fresh folder and leaves a file there that must not be accepted as a
// store. `name` becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct DamagedCase {
    std::string name;
    std::function<void(const fs::path& file)> make;
};

// The cases run from bytes that are no database, through databases with broken structure, to sound
// databases whose tables, version or rows are not what a store may contain. One test covers them,
// since the outcome has to be the same for each.
const std::vector<DamagedCase> kDamagedCases = {
    {"RandomBytes",
     [](const fs::path& file) {
         // A fixed seed makes the same bytes on every run, so a failure can be repeated. The cast
         // keeps the low byte of each 32-bit draw.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random());
         WriteBytes(file, bytes);
     }},
    {"Zeros", [](const fs::path& file) { WriteBytes(file, std::string(4096, '\0')); }},
    {"TruncatedStore",
     [](const fs::path& file) {
         SaveHealthyStore(file);
         // The header stays whole in the first half, while pages that the store refers to are cut
         // off.
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"OverwrittenPage",
     [](const fs::path& file) {
         SaveHealthyStore(file);
         std::string bytes = ReadBytes(file);
         // With pages of 4096 bytes, offset 8192 is where the third page starts. The 64 bytes
         // cover that page's own header, and the first page with the file header stays intact. A
         // file shorter than the offset makes replace throw.
         bytes.replace(2 * 4096, 64, std::string(64, '\xff'));
         WriteBytes(file, bytes);
     }},
    {"WrongFreePageCount",
     [](const fs::path& file) {
         // Only an integrity check sees this: every entry still reads back fine.
         SaveHealthyStore(file);
         {
             // Deleting the 300 entries empties pages, which SQLite keeps in the file on a free
             // list. This store must close before the bytes are read, so that the deletions are in
             // the main file.
             KeyValueStore store(file);
             for (int i = 0; i < 300; ++i) store.DeleteKey("entry " + std::to_string(i));
             if (!store.Save()) throw std::runtime_error("could not free pages");
         }
         std::string bytes = ReadBytes(file);
         // The count is a big-endian number in bytes 36 to 39. If 8 pages were free, the header
         // would now claim 11 while the list still holds 8. Wrapping past 255 would still leave a
         // wrong count.
         bytes[39] = static_cast<char>(bytes[39] + 3);  // low byte of the header's free page count
         WriteBytes(file, bytes);
     }},
    {"KeyOutOfOrder", FlipABitInAKey},
    {"OtherSchema",
     [](const fs::path& file) {
         RawDatabase raw(file);
         if (!raw.Execute("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3)")
                  .empty())
             throw std::runtime_error("could not make another database");
     }},
    {"NewerStoreVersion", [](const fs::path& file) { TamperWith(file, "PRAGMA user_version=2"); }},
    {"ExtraTable", [](const fs::path& file) { TamperWith(file, "CREATE TABLE extra(x)"); }},
    {"UnknownKind", [](const fs::path& file) { TamperWith(file, "UPDATE kv SET kind=9 WHERE key='number'"); }},
    {"ValueOfWrongType",
     [](const fs::path& file) { TamperWith(file, "UPDATE kv SET value=x'00ff' WHERE key='number'"); }},
};

// GoogleTest finds this by argument type and prints the name; otherwise it would dump the object's
// bytes in failure messages.
void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

class DamagedStoreTest : public ::testing::TestWithParam<DamagedCase> {
protected:
    TempFolder folder_;
    // Must stay below folder_: members are initialised in order of declaration, and this one asks
    // folder_ for its path.
    const fs::path file_ = folder_.Path() / "store.db";
};

TEST_P(DamagedStoreTest, IsSetAsideAndReplacedByAnEmptyStore) {
    GetParam().make(file_);
    // Has to be read before the store opens, because opening moves the file away. An empty file
    // would be no use here: it counts as a new store and is not set aside.
    const std::string original = ReadBytes(file_);
    ASSERT_FALSE(original.empty());

    // Starts after the damaged file is made, so messages from building it are not counted among
    // the lines checked below.
    engine::LogCapture log;
    fs::path aside;
    {
        KeyValueStore store(file_);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.Entries().empty());
        // Kept outside the block because the set-aside file is compared again after this store is
        // gone.
        aside = store.SetAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), file_.parent_path());
        // The pattern has to match the whole name, so a counted-up name ending in "-2" would fail:
        // in a fresh folder the first choice is free.
        EXPECT_THAT(aside.filename().string(), MatchesRegex("store\\.db\\.damaged-[0-9]{8}-[0-9]{6}"));
        EXPECT_EQ(ReadBytes(aside), original);

        ASSERT_EQ(log.Lines().size(), 1u);
        // SQLite's integrity report can contain line breaks, yet one event must stay one line in
        // the log.
        EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos) << log.Lines()[0];
        EXPECT_THAT(log.Lines()[0], HasSubstr("could not read " + file_.string() + " ("));
        EXPECT_THAT(log.Lines()[0], HasSubstr("set it aside as " + aside.string()));

        // The replacement has to be a working store, not just an empty one. The block's end closes
        // it, so the reopened store below gets its value from the file.
        store.SetString("after", "repair");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore reopened(file_);
    EXPECT_EQ(reopened.GetString("after"), "repair");
    EXPECT_TRUE(reopened.SetAsidePath().empty());
    // The capture is still running, so an unchanged count shows that the save and the second
    // opening logged nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& test) { return test.param.name; });

class StoreFileTest : public ::testing::Test {
protected:
    TempFolder folder_;
    const fs::path file_ = folder_.Path() / "store.db";
};

TEST_F(StoreFileTest, CompanionFilesAreSetAsideWithTheDamagedFile) {
    WriteBytes(file_, std::string(2048, 'g'));
    // SQLite ties a log to its database by name alone. Left in place, this one would lie beside
    // the fresh store as if it were that store's log.
    WriteBytes(WithSuffix(file_, "-wal"), "stale log");
    WriteBytes(WithSuffix(file_, "-shm"), "stale index");

    engine::LogCapture log;
    KeyValueStore store(file_);
    ASSERT_FALSE(store.SetAsidePath().empty());
    EXPECT_EQ(ReadBytes(WithSuffix(store.SetAsidePath(), "-wal")), "stale log");
    // SQLite rebuilds the shared-memory index when it opens a file, so only its name is kept.
    EXPECT_TRUE(fs::exists(WithSuffix(store.SetAsidePath(), "-shm")));
    // Compares content rather than existence: the fresh store may already have a log of its own
    // under this name.
    EXPECT_NE(ReadBytes(WithSuffix(file_, "-wal")), "stale log");
    store.SetInt("fresh", 1);
    EXPECT_TRUE(store.Save());
}

TEST_F(StoreFileTest, SetAsideNeverReplacesAnEarlierOne) {
    WriteBytes(file_, "not a database at all, just some words");
    // Whatever second the store opens in, its first choice of name is already taken.
    std::vector<fs::path> earlier;
    const auto now = std::chrono::system_clock::now();
    // Seven names are taken, for the stamps from one second before now to five seconds after, so
    // the store has about five seconds to open.
    for (int second = -1; second <= 5; ++second) {
        earlier.push_back(engine::store_detail::ChooseSetAsidePath(
            file_, engine::store_detail::SetAsideStamp(now + std::chrono::seconds(second))));
        // Choosing a name does not reserve it. Writing the file is what makes it taken.
        WriteBytes(earlier.back(), "earlier");
    }

    engine::LogCapture log;
    KeyValueStore store(file_);
    ASSERT_FALSE(store.SetAsidePath().empty());
    // Since the plain name for that second is occupied, finding the original bytes here means that
    // the store moved on to a counted-up name.
    EXPECT_EQ(ReadBytes(store.SetAsidePath()), "not a database at all, just some words");
    for (const fs::path& path : earlier) EXPECT_EQ(ReadBytes(path), "earlier") << path;
}

TEST(SetAsideNameTest, CountsUpPastTakenNamesAndCompanions) {
    TempFolder folder;
    const fs::path file = folder.Path() / "store.db";
    const std::string stamp = "20261222-195100";
    const fs::path first = folder.Path() / "store.db.damaged-20261222-195100";
    // Asking creates nothing, so the same answer would come back until a file is written there.
    EXPECT_EQ(engine::store_detail::ChooseSetAsidePath(file, stamp), first);
    WriteBytes(first, "");
    EXPECT_EQ(engine::store_detail::ChooseSetAsidePath(file, stamp), WithSuffix(first, "-2"));
    // The name ending in "-2" is itself free and just its log exists. It still counts as taken,
    // because companions move along with the main file and would overwrite that log; the next
    // choice is therefore "-3".
    WriteBytes(WithSuffix(first, "-2-wal"), "");
    EXPECT_EQ(engine::store_detail::ChooseSetAsidePath(file, stamp), WithSuffix(first, "-3"));
}

TEST(SetAsideNameTest, StampIsLocalTime) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 22;
    local.tm_hour = 19;
    local.tm_min = 51;
    local.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving applies, so the test does not
    // depend on the machine's time zone.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // 999 milliseconds past second 7 must still give 07: the stamp cuts fractions off and does not
    // round up to 08.
    EXPECT_EQ(engine::store_detail::SetAsideStamp(when + std::chrono::milliseconds(999)), "20261222-195107");
}

TEST_F(StoreFileTest, IntegersOutsideInt32AreClampedWhenRead) {
    {
        KeyValueStore store(file_);
        // The rows must exist before the raw updates, because UPDATE changes nothing and still
        // succeeds when no row matches.
        for (const char* key : {"huge", "tiny", "max"}) store.SetInt(key, 0);
        ASSERT_TRUE(store.Save());
    }
    {
        RawDatabase raw(file_);
        // SQLite integers have 64 bits, so the file can hold numbers that do not fit an int32_t.
        ASSERT_EQ(raw.Execute("UPDATE kv SET value=5000000000 WHERE key='huge';"
                              "UPDATE kv SET value=-9223372036854775808 WHERE key='tiny';"
                              "UPDATE kv SET value=2147483647 WHERE key='max'"),
                  "");
    }
    engine::LogCapture log;
    KeyValueStore store(file_);
    EXPECT_TRUE(store.SetAsidePath().empty());
    // Clamping gives 2147483647 for 5000000000 and -2147483648 for the smallest 64-bit number.
    // Keeping just the low 32 bits would give 705032704 and 0, which look like real values.
    EXPECT_EQ(store.GetInt("huge"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("tiny"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), 2147483647);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreFileTest, EmptyFileBecomesAStore) {
    // SQLite takes a file of zero bytes as a new database, so the store can build its table in it
    // and has no damage to report.
    WriteBytes(file_, "");
    engine::LogCapture log;
    {
        KeyValueStore store(file_);
        EXPECT_TRUE(store.SetAsidePath().empty());
        store.SetInt("laps", 3);
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(file_);
    EXPECT_EQ(store.GetInt("laps"), 3);
    EXPECT_TRUE(log.Lines().empty());
}

// Places a store cannot be opened at, with nothing wrong in any file: nothing is set aside.
struct UnreachableCase {
    std::string name;
    // Returns the path to open instead of receiving one, because the place itself is what differs
    // between these cases.
    std::function<fs::path(const fs::path& folder)> make;
};

const std::vector<UnreachableCase> kUnreachableCases = {
    // SQLite alone would make a temporary database of it and lose it on close.
    {"EmptyPath", [](const fs::path&) { return fs::path(); }},
    {"PathIsAFolder",
     [](const fs::path& folder) {
         fs::create_directories(folder / "store.db" / "inside");
         return folder / "store.db";
     }},
    {"ParentIsAFile",
     [](const fs::path& folder) {
         WriteBytes(folder / "profile", "a file where the folder should be");
         return folder / "profile" / "store.db";
     }},
};

void PrintTo(const UnreachableCase& unreachable, std::ostream* out) { *out << unreachable.name; }

class UnreachableStoreTest : public ::testing::TestWithParam<UnreachableCase> {
protected:
    TempFolder folder_;
};

TEST_P(UnreachableStoreTest, WorksInMemoryAndSaveFails) {
    const fs::path file = GetParam().make(folder_.Path());
    // Counted after the case has set up its files, so the comparison at the end sees just what the
    // store did. Entries inside subfolders are not counted.
    const auto before = std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator());

    engine::LogCapture log;
    KeyValueStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.SetAsidePath().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], HasSubstr(file.string()));

    store.SetInt("passengers", 12);
    EXPECT_EQ(store.GetInt("passengers"), 12);
    // The failed save logs a second line after the one from opening, and the change stays pending
    // instead of being dropped.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), before)
        << "nothing was moved or created";
}

INSTANTIATE_TEST_SUITE_P(Places, UnreachableStoreTest, ::testing::ValuesIn(kUnreachableCases),
                         [](const auto& test) { return test.param.name; });

TEST_F(StoreFileTest, SaveFailingHalfwayWritesNothing) {
    KeyValueStore store(file_);
    store.SetInt("a", 1);
    // Commits a=1, the state that the file must still have after the failed save, and creates the
    // table that the trigger is attached to.
    ASSERT_TRUE(store.Save());
    // Keys are written in order, so "a" and "b" are written before "poison" is refused.
    store.SetInt("a", 2);
    store.SetInt("b", 2);
    store.SetInt("poison", 2);
    store.SetInt("z", 2);
    RawDatabase other(file_);
    // ABORT undoes the statement that raised it but leaves the transaction open with its earlier
    // writes. The new "a" and "b" therefore vanish only if the save itself rolls back.
    ASSERT_EQ(other.Execute("CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'poison' "
                            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"),
              "");
    {
        engine::LogCapture log;
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_THAT(log.Lines()[0], HasSubstr("refused by the test"));
    }
    EXPECT_TRUE(store.HasUnsavedChanges());
    // The inner query sorts the rows so that the joined text has a fixed order. A half-written
    // save would read "a=2,b=2" here.
    EXPECT_EQ(other.QueryText("SELECT group_concat(key || '=' || value) FROM (SELECT * FROM kv ORDER BY key)"),
              "a=1");
    ASSERT_EQ(other.Execute("DROP TRIGGER refuse"), "");

    // No value is set again before this save, so the four keys reach the file only if the failed
    // attempt kept them as pending.
    EXPECT_TRUE(store.Save());
    KeyValueStore reopened(file_);
    for (const char* key : {"a", "b", "poison", "z"}) EXPECT_EQ(reopened.GetInt(key), 2) << key;
}

// The keys a killed process saved; each kind of value in turn.
constexpr int kSavedBeforeKill = 200;

std::string KilledKey(int i) { return "killed/" + std::to_string(i); }

// The kinds take turns: key 0 is the integer -500000, key 1 the float 1/7, key 2 the text "stop 2
// 'quoted'". ExpectKilledKeys repeats these formulas, so the two must change together.
void SetKilledKeys(KeyValueStore& store) {
    for (int i = 0; i < kSavedBeforeKill; ++i) {
        if (i % 3 == 0) {
            // The values cross zero, from -1103 at i = 63 to 22654 at i = 66, so both signs are
            // covered.
            store.SetInt(KilledKey(i), i * 7919 - 500000);
        } else if (i % 3 == 1) {
            // Most sevenths have no exact binary form, so the exact comparison later fails if
            // saving loses any precision.
            store.SetFloat(KilledKey(i), static_cast<float>(i) / 7.0f);
        } else {
            // The quotes would end an SQL string early if the value were pasted into a statement.
            store.SetString(KilledKey(i), "stop " + std::to_string(i) + " 'quoted'");
        }
    }
}

void ExpectKilledKeys(const KeyValueStore& store) {
    for (int i = 0; i < kSavedBeforeKill; ++i) {
        if (i % 3 == 0) {
            // The fallback -1 is not a value that the formula yields, so a missing key cannot pass
            // for a saved one.
            EXPECT_EQ(store.GetInt(KilledKey(i), -1), i * 7919 - 500000) << i;
        } else if (i % 3 == 1) {
            EXPECT_EQ(store.GetFloat(KilledKey(i), -1.0f), static_cast<float>(i) / 7.0f) << i;
        } else {
            EXPECT_EQ(store.GetString(KilledKey(i)), "stop " + std::to_string(i) + " 'quoted'") << i;
        }
    }
}

// Runs in the forked child and never returns: gtest must not go on in two processes.
[[noreturn]] void SaveThenWaitToBeKilled(const fs::path& file, int report_fd) {
    {
        KeyValueStore store(file);
        SetKilledKeys(store);
        // _exit skips exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise run a second time in the child.
        if (!store.Save()) _exit(1);
        const char saved = 's';
        // Sent only after Save has returned true, so a parent that has read this byte knows that
        // the save was complete before the kill.
        if (write(report_fd, &saved, 1) != 1) _exit(2);
        // pause returns after a handled signal, hence the loop. The store is still in scope and is
        // never closed, so no orderly shutdown can finish the work for it.
        for (;;) pause();
    }
}

TEST_F(StoreFileTest, SavedChangesSurviveTheProcessBeingKilled) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        SaveThenWaitToBeKilled(file_, fds[1]);
    }
    // The parent must drop its own writing end. While it stayed open, a child that died early
    // would leave the read below waiting for ever instead of seeing the end of the pipe.
    close(fds[1]);
    char report = 0;
    ssize_t got;
    // A signal can interrupt the read before any data arrives, and that is no answer from the
    // child. Otherwise 1 means saved and 0 means that the child ended without reporting.
    while ((got = read(fds[0], &report, 1)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    // Sent whatever the read returned, so that no child is left behind. Until waitpid collects it,
    // even a child that has exited keeps its process id, so the signal cannot hit another process.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checked after waitpid so that the message can include the exit status: 1 for a failed save,
    // 2 for a failed report.
    ASSERT_EQ(got, 1) << "the child exited before saving, status " << status;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The save is still in the write-ahead log: opening has to recover it from there.
    EXPECT_TRUE(fs::exists(WithSuffix(file_, "-wal")));

    engine::LogCapture log;
    KeyValueStore store(file_);
    EXPECT_TRUE(store.SetAsidePath().empty());
    // The exact count also rules out extra entries, which the comparison key by key would not
    // notice.
    EXPECT_EQ(store.Entries().size(), static_cast<size_t>(kSavedBeforeKill));
    ExpectKilledKeys(store);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
