// The clip library: clips made on its worker or on demand are those of a synchronous build,
// each made once, and handed over only whole.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/game_clip_library.h"

namespace {

// The order is part of the contract: the first test pairs this array by index with
// GameClips::All(), so a new clip has to take the same position in both. If kGameClipCount grows
// without a new entry here, the array still compiles and its tail holds the zero id, which then
// shows up as a name mismatch.
constexpr std::array<game::GameClipId, game::kGameClipCount> kEveryClip = {
    game::GameClipId::ButtonClick, game::GameClipId::Door,        game::GameClipId::CheckpointChime, game::GameClipId::Coins,
    game::GameClipId::SuccessJingle, game::GameClipId::FailureJingle, game::GameClipId::ReverseBeep, game::GameClipId::TwoToneHorn,
    game::GameClipId::DeepHorn,    game::GameClipId::ShortToot,   game::GameClipId::MenuMusic,       game::GameClipId::DrivingMusic,
    game::GameClipId::GreenAmbience, game::GameClipId::SnowAmbience, game::GameClipId::CityAmbience,  game::GameClipId::CarEngine,
};

// Equality is bit for bit, with no tolerance. A missing clip gives false even when both are
// missing, so two nulls can't pass as a match. The sizes are compared before memcmp runs, which
// keeps it from reading past the shorter clip.
bool SameSamples(const engine::ClipPtr& a, const engine::ClipPtr& b) {
    if (!a || !b) return false;
    const auto x = a->Samples(), y = b->Samples();
    return a->Channels() == b->Channels() && a->SampleRate() == b->SampleRate() && x.size() == y.size() &&
           std::memcmp(x.data(), y.data(), x.size_bytes()) == 0;
}

class GameClipLibraryTest : public ::testing::Test {
protected:
    // One synchronous build serves all the tests of the suite, as making every clip anew for each
    // would repeat the same synthesis. The tests only read it.
    static void SetUpTestSuite() { reference_ = new game::GameClips(game::GameClips::Build()); }
    static void TearDownTestSuite() {
        delete reference_;
        reference_ = nullptr;
    }
    // The clip of a synchronous build, by the library's name for it.
    static engine::ClipPtr Reference(game::GameClipId id) {
        // Matches by name rather than by position, so a wrong order in one list can't hide behind
        // the same wrong order in the other. An id whose name no clip carries ends in null.
        for (const auto& named : reference_->All())
            if (named.name == game::GameClipName(id)) return named.clip;
        return nullptr;
    }

private:
    static game::GameClips* reference_;
};

game::GameClips* GameClipLibraryTest::reference_ = nullptr;

TEST_F(GameClipLibraryTest, WorkerMakesEveryClipWithTheSamplesOfASynchronousBuild) {
    game::GameClipLibrary library;
    const game::GameClips all = library.All();
    // Checked straight after All() with no waiting, so All() must not return before the last clip
    // is made.
    EXPECT_TRUE(library.AllReady());
    for (game::GameClipId id : kEveryClip) {
        SCOPED_TRACE(std::string(game::GameClipName(id)));
        ASSERT_NE(Reference(id), nullptr);  // every id names a clip of GameClips
        EXPECT_TRUE(SameSamples(library.IfReady(id), Reference(id)));
        EXPECT_EQ(library.Get(id), library.IfReady(id));  // one clip, handed out again
    }
    const auto fields = all.All();
    ASSERT_EQ(fields.size(), game::kGameClipCount);
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, game::GameClipName(kEveryClip[i]));
        EXPECT_EQ(fields[i].clip, library.IfReady(kEveryClip[i])) << fields[i].name;
    }
}

TEST_F(GameClipLibraryTest, AClipAskedForBeforeItIsMadeIsMadeThenAndOnlyThatOne) {
    // With a worker running, clips could turn up between two checks; on demand, the null results
    // below depend only on what this test has asked for.
    game::GameClipLibrary library(game::GameClipLibrary::Synthesis::OnDemand);
    for (game::GameClipId id : kEveryClip) EXPECT_EQ(library.IfReady(id), nullptr) << game::GameClipName(id);
    const engine::ClipPtr beep = library.Get(game::GameClipId::ReverseBeep);
    EXPECT_TRUE(SameSamples(beep, Reference(game::GameClipId::ReverseBeep)));
    EXPECT_EQ(library.IfReady(game::GameClipId::ReverseBeep), beep);
    for (game::GameClipId id : kEveryClip) {
        if (id != game::GameClipId::ReverseBeep) {
            EXPECT_EQ(library.IfReady(id), nullptr) << game::GameClipName(id);
        }
    }
    EXPECT_FALSE(library.AllReady());
}

TEST_F(GameClipLibraryTest, AskingWhileTheWorkerRunsGivesEachClipOnceWithTheSameSamples) {
    game::GameClipLibrary library;
    std::vector<engine::ClipPtr> taken;
    for (auto it = kEveryClip.rbegin(); it != kEveryClip.rend(); ++it) taken.push_back(library.Get(*it));  // racing it
    for (size_t i = 0; i < taken.size(); ++i) {
        // The clips were taken from the back, so with 16 ids taken[0] belongs to kEveryClip[15]
        // and taken[15] to kEveryClip[0].
        const game::GameClipId id = kEveryClip[kEveryClip.size() - 1 - i];
        SCOPED_TRACE(std::string(game::GameClipName(id)));
        EXPECT_TRUE(SameSamples(taken[i], Reference(id)));
        EXPECT_EQ(library.Get(id), taken[i]);  // not made a second time by the worker
    }
}

TEST(GameClipLibrarySharedTest, HoldersShareOneLibraryUntilTheLastLetsGo) {
    std::shared_ptr<game::GameClipLibrary> first = game::GameClipLibrary::Shared();
    std::shared_ptr<game::GameClipLibrary> second = game::GameClipLibrary::Shared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // A weak pointer sees whether the library still lives without counting as a holder itself.
    const std::weak_ptr<game::GameClipLibrary> watch = first;
    first.reset();
    EXPECT_FALSE(watch.expired());
    second.reset();  // stops its worker, whatever it was making
    EXPECT_TRUE(watch.expired());
    std::shared_ptr<game::GameClipLibrary> fresh = game::GameClipLibrary::Shared();
    ASSERT_NE(fresh, nullptr);
    // This test stands outside the fixture and has no reference build, so it makes the one clip it
    // compares with.
    EXPECT_TRUE(SameSamples(fresh->Get(game::GameClipId::ButtonClick), game::MakeGameClip(game::GameClipId::ButtonClick)));
}

}  // namespace
