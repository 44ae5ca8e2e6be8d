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

constexpr std::array<GameClipId, kGameClipCount> kEveryClip = {
    GameClipId::ButtonClick, GameClipId::Door,        GameClipId::CheckpointChime, GameClipId::Coins,
    GameClipId::SuccessJingle, GameClipId::FailureJingle, GameClipId::ReverseBeep, GameClipId::TwoToneHorn,
    GameClipId::DeepHorn,    GameClipId::ShortToot,   GameClipId::MenuMusic,       GameClipId::DrivingMusic,
};

bool SameSamples(const engine::ClipPtr& a, const engine::ClipPtr& b) {
    if (!a || !b) return false;
    const auto x = a->Samples(), y = b->Samples();
    return a->Channels() == b->Channels() && a->SampleRate() == b->SampleRate() && x.size() == y.size() &&
           std::memcmp(x.data(), y.data(), x.size_bytes()) == 0;
}

class GameClipLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { reference_ = new GameClips(GameClips::Build()); }
    static void TearDownTestSuite() {
        delete reference_;
        reference_ = nullptr;
    }
    // The clip of a synchronous build, by the library's name for it.
    static engine::ClipPtr Reference(GameClipId id) {
        for (const auto& named : reference_->All())
            if (named.name == GameClipName(id)) return named.clip;
        return nullptr;
    }

private:
    static GameClips* reference_;
};

GameClips* GameClipLibraryTest::reference_ = nullptr;

TEST_F(GameClipLibraryTest, WorkerMakesEveryClipWithTheSamplesOfASynchronousBuild) {
    GameClipLibrary library;
    const GameClips all = library.All();
    EXPECT_TRUE(library.AllReady());
    for (GameClipId id : kEveryClip) {
        SCOPED_TRACE(std::string(GameClipName(id)));
        ASSERT_NE(Reference(id), nullptr);  // every id names a clip of GameClips
        EXPECT_TRUE(SameSamples(library.IfReady(id), Reference(id)));
        EXPECT_EQ(library.Get(id), library.IfReady(id));  // one clip, handed out again
    }
    const auto fields = all.All();
    ASSERT_EQ(fields.size(), kGameClipCount);
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, GameClipName(kEveryClip[i]));
        EXPECT_EQ(fields[i].clip, library.IfReady(kEveryClip[i])) << fields[i].name;
    }
}

TEST_F(GameClipLibraryTest, AClipAskedForBeforeItIsMadeIsMadeThenAndOnlyThatOne) {
    GameClipLibrary library(GameClipLibrary::Synthesis::OnDemand);
    for (GameClipId id : kEveryClip) EXPECT_EQ(library.IfReady(id), nullptr) << GameClipName(id);
    const engine::ClipPtr beep = library.Get(GameClipId::ReverseBeep);
    EXPECT_TRUE(SameSamples(beep, Reference(GameClipId::ReverseBeep)));
    EXPECT_EQ(library.IfReady(GameClipId::ReverseBeep), beep);
    for (GameClipId id : kEveryClip) {
        if (id != GameClipId::ReverseBeep) {
            EXPECT_EQ(library.IfReady(id), nullptr) << GameClipName(id);
        }
    }
    EXPECT_FALSE(library.AllReady());
}

TEST_F(GameClipLibraryTest, AskingWhileTheWorkerRunsGivesEachClipOnceWithTheSameSamples) {
    GameClipLibrary library;
    std::vector<engine::ClipPtr> taken;
    for (auto it = kEveryClip.rbegin(); it != kEveryClip.rend(); ++it) taken.push_back(library.Get(*it));  // racing it
    for (size_t i = 0; i < taken.size(); ++i) {
        const GameClipId id = kEveryClip[kEveryClip.size() - 1 - i];
        SCOPED_TRACE(std::string(GameClipName(id)));
        EXPECT_TRUE(SameSamples(taken[i], Reference(id)));
        EXPECT_EQ(library.Get(id), taken[i]);  // not made a second time by the worker
    }
}

TEST(GameClipLibrarySharedTest, HoldersShareOneLibraryUntilTheLastLetsGo) {
    std::shared_ptr<GameClipLibrary> first = GameClipLibrary::Shared();
    std::shared_ptr<GameClipLibrary> second = GameClipLibrary::Shared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    const std::weak_ptr<GameClipLibrary> watch = first;
    first.reset();
    EXPECT_FALSE(watch.expired());
    second.reset();  // stops its worker, whatever it was making
    EXPECT_TRUE(watch.expired());
    std::shared_ptr<GameClipLibrary> fresh = GameClipLibrary::Shared();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(SameSamples(fresh->Get(GameClipId::ButtonClick), MakeGameClip(GameClipId::ButtonClick)));
}

}  // namespace
