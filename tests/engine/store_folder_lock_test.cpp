// The lock that keeps a second game out of a data folder: held until released, never waited for.
#include "engine/store/folder_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FolderLockTest : public ::testing::Test {
protected:
    test::TempDir folder_;
    // Must follow folder_, whose path it uses during construction.
    const fs::path file_ = folder_.Path() / "busline.lock";
};

TEST_F(FolderLockTest, SecondTakeFailsAtOnceUntilTheFirstIsReleased) {
    FolderLock::Failure failure;
    std::optional<FolderLock> first = FolderLock::Take(file_, failure);
    ASSERT_TRUE(first) << failure.reason;
    // The holder leaves its process id and a newline in the file, which is where a refused taker
    // finds holderPid.
    EXPECT_EQ(ReadText(file_), std::to_string(getpid()) + "\n");

    // Each take opens the file anew, so even this process is refused while it holds the lock.
    FolderLock::Failure refused;
    EXPECT_FALSE(FolderLock::Take(file_, refused));
    EXPECT_TRUE(refused.heldElsewhere);
    EXPECT_EQ(refused.holderPid, getpid());
    EXPECT_THAT(refused.reason, HasSubstr(file_.string()));

    // Moving keeps one lock; only the last owner's end releases it.
    std::optional<FolderLock> moved = std::move(first);
    // Moving out of an optional leaves it engaged, so this destroys a moved-from lock. That must
    // not release what `moved` now owns.
    first.reset();
    FolderLock::Failure stillHeld;
    EXPECT_FALSE(FolderLock::Take(file_, stillHeld));
    EXPECT_TRUE(stillHeld.heldElsewhere);

    moved.reset();
    FolderLock::Failure unused;
    EXPECT_TRUE(FolderLock::Take(file_, unused));
}

TEST_F(FolderLockTest, HolderPidIsOnlyTakenFromDigits) {
    FolderLock::Failure failure;
    std::optional<FolderLock> held = FolderLock::Take(file_, failure);
    ASSERT_TRUE(held);
    // Digits have to make up the whole text and form a usable id: "12abc" is not read as 12, and
    // the last number overflows. Each of these gives 0, meaning unknown.
    for (const std::string text : {"", "abc", "12abc", "-5", "0", "99999999999999999999999"}) {
        // Rewrites the same file in place instead of replacing it, so the lock held on it stays in
        // force and the next take is still refused.
        std::ofstream(file_, std::ios::trunc) << text;
        FolderLock::Failure refused;
        EXPECT_FALSE(FolderLock::Take(file_, refused));
        EXPECT_EQ(refused.holderPid, 0) << "'" << text << "'";
    }
}

TEST_F(FolderLockTest, FileThatCannotBeOpenedIsAFailureOfItsOwn) {
    FolderLock::Failure failure;
    // The parent folder does not exist and Take does not create it. heldElsewhere stays false, so
    // a caller can tell this from a second running game.
    EXPECT_FALSE(FolderLock::Take(folder_.Path() / "missing" / "busline.lock", failure));
    EXPECT_FALSE(failure.heldElsewhere);
    EXPECT_THAT(failure.reason, HasSubstr("missing"));

    // A folder with the lock's name cannot be opened as the lock file, and again this must not
    // look like a lock that someone holds.
    fs::create_directories(file_);
    FolderLock::Failure folderInTheWay;
    EXPECT_FALSE(FolderLock::Take(file_, folderInTheWay));
    EXPECT_FALSE(folderInTheWay.heldElsewhere);
    EXPECT_FALSE(folderInTheWay.reason.empty());
}

}  // namespace
