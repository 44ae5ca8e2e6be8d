// --print-store only reads: whatever it finds in the data folder, it leaves every file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

#include "run_busline.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Puts a data folder into a chosen state, runs the game with --print-store on it, and checks the
// exit code, both output streams and that the folder is as it was. Each table row has a function
// that builds the state, and may add permission bits or a full output device. Rows that need a
// real store copy the bytes of one made by a single short game run, so the game is not run again
// for each of them. A last test outside the table prints while the folder's lock is held.
void WriteFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A store as a game leaves it after a clean quit, made once for every case.
class SavedStore {
public:
    // The first call runs the game and later calls return the same bytes. Should the constructor
    // throw, the static stays unset and the next call tries again. The constructor is private, so
    // std::make_unique could not be used here.
    static const std::string& Bytes() {
        static const std::unique_ptr<SavedStore> made(new SavedStore);
        return made->bytes_;
    }

private:
    // The scratch folder goes away when this returns, so the bytes are kept in memory. It throws
    // because ASSERT macros return from the function, which a constructor does not allow.
    SavedStore() {
        test::TempDir scratch;
        const fs::path data = scratch.Path() / "data";
        const auto run = test::RunProgram(BUSLINE_EXE, {"--headless", "--seconds", "0.2", "--data-dir", data.string()},
                                          scratch.Path());
        if (run.exitCode != 0) throw std::runtime_error("the game could not make a store: " + run.err);
        bytes_ = test::ReadWholeFile(data / "store.sqlite");
        if (bytes_.empty()) throw std::runtime_error("the game left no store");
    }
    std::string bytes_;
};

struct PrintCase {
    std::string name;
    // Fills the data folder (which does not exist yet) and gives the --data-dir to pass.
    std::function<fs::path(const fs::path& data)> make;
    int exitCode;
    std::string errSays;
    std::string outHas;  // empty: stdout stays empty
    // Permission bits set after the first look at the folder and put back before the second.
    std::optional<fs::perms> folderMode = {}, storeMode = {};
    bool toFullDevice = false;  // stdout is /dev/full
};

void PrintTo(const PrintCase& printCase, std::ostream* out) { *out << printCase.name; }

// Serves directly as the make function of several rows. The store bytes are fetched inside the
// call, so building the table at program start does not run the game.
fs::path WithSavedStore(const fs::path& data) {
    fs::create_directories(data);
    WriteFile(data / "store.sqlite", SavedStore::Bytes());
    return data;
}

const PrintCase kPrintCases[] = {
    {"SavedStore", WithSavedStore, 0, "", "Curreny=100\n"},
    {"SavedStoreInAReadOnlyFolder", WithSavedStore, 0, "", "Curreny=100\n", fs::perms(0555)},
    {"NoDataFolder", [](const fs::path& data) { return data; }, 0, "nothing saved yet", ""},
    {"NoStoreFile",
     [](const fs::path& data) {
         fs::create_directories(data);
         return data;
     },
     0, "nothing saved yet", ""},
    {"ZeroByteStore",
     [](const fs::path& data) {
         fs::create_directories(data);
         // Opening the stream creates the file even though no bytes are written.
         WriteFile(data / "store.sqlite", "");
         return data;
     },
     0, "holds no entries", ""},
    {"DamagedStore",
     [](const fs::path& data) {
         fs::create_directories(data);
         // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
         std::mt19937 random(99);
         std::string bytes(8192, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random());
         WriteFile(data / "store.sqlite", bytes);
         return data;
     },
     1, "cannot read the store", ""},
    {"TruncatedStore",
     [](const fs::path& data) {
         fs::create_directories(data);
         // The start of the file stays intact while later pages are missing. The extra 100 bytes
         // make the cut fall inside a page: a store of 20480 bytes would become 10340, between the
         // 4096-byte page limits 8192 and 12288.
         WriteFile(data / "store.sqlite", SavedStore::Bytes().substr(0, SavedStore::Bytes().size() / 2 + 100));
         return data;
     },
     1, "cannot read the store", ""},
    {"StoreIsAFolder",
     [](const fs::path& data) {
         fs::create_directories(data / "store.sqlite");
         return data;
     },
     1, "not a regular file", ""},
    {"StoreIsALinkToDevZero",
     [](const fs::path& data) {
         fs::create_directories(data);
         // /dev/zero never reaches an end, so the file type has to be checked before the content
         // is read.
         fs::create_symlink("/dev/zero", data / "store.sqlite");
         return data;
     },
     1, "not a regular file", ""},
    {"StoreItMayNotRead", WithSavedStore, 1, "cannot read the store", "", {}, fs::perms::none},
    {"FolderItMayNotOpen", WithSavedStore, 1, "cannot read the store", "", fs::perms::none},
    {"DataFolderIsAFile",
     [](const fs::path& data) {
         WriteFile(data, "a file where the folder should be");
         return data;
     },
     2, "is not a folder", ""},
    {"StdoutIsFull", WithSavedStore, 1, "cannot write", "", {}, {}, true},
};

class PrintStoreTest : public ::testing::TestWithParam<PrintCase> {
protected:
    void SetUp() override {
        // An unprivileged run has to reach the data folder.
        fs::permissions(dir_.Path(), fs::perms(0755));
    }
    test::TempDir dir_;
    const fs::path data_ = dir_.Path() / "data";
};

TEST_P(PrintStoreTest, ReportsWhatItFoundAndChangesNothing) {
    const PrintCase& printCase = GetParam();
    const fs::path dataDir = printCase.make(data_);
    // Has to come before the permission changes, since a folder without any bits may not be
    // listable by the test either.
    const auto before = test::FolderListing(data_);
    // symlink_status reports a missing path as a type instead of throwing, so this also works for
    // NoDataFolder. The text is filled only where the data folder is itself a file.
    const auto fileBefore = fs::is_regular_file(fs::symlink_status(data_)) ? test::ReadWholeFile(data_) : "";

    // The store goes first: once the folder loses its search bit, the file inside may no longer be
    // reachable by path. The bits are put back in the opposite order below.
    if (printCase.storeMode) fs::permissions(data_ / "store.sqlite", *printCase.storeMode);
    if (printCase.folderMode) fs::permissions(data_, *printCase.folderMode);
    test::RunSettings settings;
    // Permission bits do not stop root, so the run drops its rights.
    settings.unprivileged = printCase.folderMode || printCase.storeMode;
    // Every write to /dev/full fails as if the disk were full.
    if (printCase.toFullDevice) settings.stdoutFile = "/dev/full";
    const auto printed = test::RunProgramWith(BUSLINE_EXE, {"--print-store", "--data-dir", dataDir.string()},
                                              dir_.Path(), settings);
    // Restored before the checks, so the second listing can look inside.
    if (printCase.folderMode) fs::permissions(data_, fs::perms(0755));
    if (printCase.storeMode) fs::permissions(data_ / "store.sqlite", fs::perms(0644));

    EXPECT_EQ(printed.exitCode, printCase.exitCode) << printed.err;
    if (printCase.outHas.empty()) {
        // On failure, or with nothing to print, stdout has to stay empty so that messages never
        // mix with store entries.
        EXPECT_THAT(printed.out, IsEmpty());
    } else {
        EXPECT_THAT(printed.out, HasSubstr(printCase.outHas));
    }
    // One line, whatever it says.
    if (printCase.errSays.empty()) {
        EXPECT_THAT(printed.err, IsEmpty());
    } else {
        EXPECT_THAT(printed.err, HasSubstr(printCase.errSays));
        EXPECT_EQ(std::count(printed.err.begin(), printed.err.end(), '\n'), 1) << printed.err;
    }
    EXPECT_EQ(test::FolderListing(data_), before);
    // When the data folder is a file, its content is compared directly as well.
    if (!fileBefore.empty()) {
        EXPECT_EQ(test::ReadWholeFile(data_), fileBefore);
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(DataFolders, PrintStoreTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& test) { return test.param.name; });

TEST(PrintStoreBesideAGameTest, ReadsWhileAGameHoldsTheFolder) {
    test::TempDir dir;
    const fs::path data = WithSavedStore(dir.Path() / "data");
    // Stands in for a running game and holds the lock to the end of the test. The folder must
    // exist by now, and the listing below already includes the lock file.
    test::HeldLock game(data / "busline.lock");
    const auto before = test::FolderListing(data);
    const auto printed = test::RunProgram(BUSLINE_EXE, {"--print-store", "--data-dir", data.string()}, dir.Path());
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_THAT(printed.out, HasSubstr("Curreny=100\n"));
    EXPECT_EQ(test::FolderListing(data), before);
}

}  // namespace
