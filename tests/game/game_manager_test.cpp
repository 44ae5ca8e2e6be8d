/*
 * Runs the game manager inside a small world on a real store file and checks what it keeps in
 * memory against what it writes to disk. A test may first seed the file as an earlier run would
 * have left it, then starts a run, acts on the manager and reads the file back through a separate
 * store. StartGame() and Seed() both tear down the current world, so a manager reference taken
 * before either call is dead after it. The later tests cover the lifetime of the single instance,
 * the selections over the four lists, and links sent through the platform.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/game_fixture.h"
#include "game/state/game_utils.h"

namespace {

using test::GameFixture;

class GameManagerTest : public GameFixture {};

std::vector<bool> Locks(const std::vector<game::LevelItem>& levels) {
    std::vector<bool> out;
    for (const auto& l : levels) out.push_back(l.IsLocked);
    return out;
}

std::vector<bool> Completions(const std::vector<game::LevelItem>& levels) {
    std::vector<bool> out;
    for (const auto& l : levels) out.push_back(l.IsCompleted);
    return out;
}

// Levels come 15 to a list, and comparing whole vectors checks that count along with the flags.
std::vector<bool> FirstOnly(bool first, bool rest) {
    std::vector<bool> v(15, rest);
    v[0] = first;
    return v;
}

TEST_F(GameManagerTest, FirstRunGrantsCoinsAndUnlocksTheFirstOfEverything) {
    game::GameManager& game = StartGame();
    // The store file does not exist yet, so the balance reads as zero and the starting grant of
    // 100 applies.
    EXPECT_EQ(game.Currency, 100);
    EXPECT_EQ(game.SelectedBusIndex, 0);
    EXPECT_TRUE(game.IsCurrencyUpdated);
    for (auto* levels : {&game.GreenLevelsDataList, &game.SnowLevelsDataList, &game.CityLevelsDataList}) {
        EXPECT_EQ(Locks(*levels), FirstOnly(false, true));
        EXPECT_EQ(Completions(*levels), std::vector<bool>(15, false));
    }
    std::vector<bool> busLocks;
    for (const auto& bus : game.BusesDataList) busLocks.push_back(bus.IsLocked);
    EXPECT_THAT(busLocks, ::testing::ElementsAre(false, true, true, true));
    EXPECT_TRUE(platform->KeepScreenAwake());

    // Already on disk, before any quit.
    EXPECT_EQ(StoredInt("Curreny"), 100);
    // Stored keys count from 1 while the lists count from 0, so Bus1 is BusesDataList[0]. Green
    // levels use the prefix Level, snow levels OffLevel and city levels CityLevel.
    EXPECT_EQ(StoredInt("Bus1IsLocked"), 0);
    EXPECT_EQ(StoredInt("Level1IsLocked"), 0);
    EXPECT_EQ(StoredInt("OffLevel1IsLocked"), 0);
    EXPECT_EQ(StoredInt("CityLevel1IsLocked"), 0);
}

TEST_F(GameManagerTest, StartingBalanceIsGrantedOnlyAtExactlyZero) {
    const struct {
        int32_t stored;
        int32_t expected;
    } cases[] = {{0, 100}, {1, 1}, {-5, -5}, {2500, 2500}};
    // The cases share one store file; each Seed() closes the previous run and overwrites the
    // balance before the next start. A debt of -5 is kept, since only zero earns the grant.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Seed([&](engine::KeyValueStore& s) { s.SetInt("Curreny", c.stored); });
        game::GameManager& game = StartGame();
        EXPECT_EQ(game.Currency, c.expected);
        EXPECT_EQ(StoredInt("Curreny"), c.expected);
    }
}

TEST_F(GameManagerTest, BalanceSpentToZeroIsRefilledWhenTheMenuReloadsBuses) {
    game::GameManager& game = StartGame();
    game.UpdateCurrencyStatus(-100);
    EXPECT_EQ(game.Currency, 0);
    // Reloading the buses also applies the starting grant, so a balance of exactly zero becomes
    // 100 again in the middle of a run.
    game.SetBusesStatus();
    EXPECT_EQ(game.Currency, 100);
}

TEST_F(GameManagerTest, AnUnsavedCoinUpdateWaitsForTheNextSaveAndGoesWithIt) {
    game::GameManager& game = StartGame();
    // With save off, the new balance of 100 - 40 = 60 reaches memory and the open store, but not
    // the file.
    game.UpdateCurrencyStatus(-40, /*save=*/false);
    EXPECT_EQ(game.Currency, 60);
    EXPECT_TRUE(game.IsCurrencyUpdated);
    // StoredInt() opens its own store on the file, so it sees what has been written and not what
    // is still pending.
    EXPECT_EQ(StoredInt("Curreny"), 100) << "not on disk yet";
    game.UpdateSelectedBusIndex(2);  // the next save of the game manager
    // A save writes the pending values of the store together, so the balance arrives along with
    // the bus index.
    EXPECT_EQ(StoredInt("Curreny"), 60);
    EXPECT_EQ(StoredInt("SelectedTruck"), 2);
}

TEST_F(GameManagerTest, CoinsSaturateInsteadOfWrapping) {
    game::GameManager& game = StartGame();
    const int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    // The balance is already 100, so the plain sum would pass the int32_t maximum; it has to stop
    // there and not turn negative.
    game.UpdateCurrencyStatus(max);
    EXPECT_EQ(game.Currency, max);
    EXPECT_EQ(StoredInt("Curreny"), max);
    game.UpdateCurrencyStatus(-1);
    EXPECT_EQ(game.Currency, max - 1);
    // Sets the field directly to get near the lower end: ten above the minimum, less 100, would
    // land 90 below it.
    game.Currency = min + 10;
    game.UpdateCurrencyStatus(-100);
    EXPECT_EQ(game.Currency, min);
}

TEST_F(GameManagerTest, TriedBusRelocksAtTheNextReloadButBoughtBusStays) {
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("Curreny", 5000);
        s.SetInt("Bus3IsLocked", 0);  // bought in an earlier run
    });
    game::GameManager& game = StartGame();
    EXPECT_FALSE(game.BusesDataList[2].IsLocked);
    game.BusesDataList[1].IsLocked = false;  // trial after a rewarded video: memory only
    // Locks are read from the store again here. Bus 2 has no stored unlock and falls back to
    // locked, while bus 3 has its 0 on file and stays open.
    game.SetBusesStatus();
    EXPECT_TRUE(game.BusesDataList[1].IsLocked);
    EXPECT_FALSE(game.BusesDataList[2].IsLocked);
    EXPECT_FALSE(game.BusesDataList[0].IsLocked);
}

TEST_F(GameManagerTest, StoredProgressIsLoadedForUnlockedLevelsOnly) {
    Seed([](engine::KeyValueStore& s) {
        // Green levels 1 to 4 are unlocked and 1 to 3 completed, which leaves level 4 open and
        // still to be played.
        for (int i = 1; i <= 4; ++i) s.SetInt("Level" + std::to_string(i) + "IsLocked", 0);
        for (int i = 1; i <= 3; ++i) s.SetInt("Level" + std::to_string(i) + "IsCompleted", 1);
        s.SetInt("Level9IsCompleted", 1);  // completed but locked: does not count
        s.SetInt("OffLevel5IsLocked", 0);  // Snow's second level still locked: nothing loads
        s.SetInt("OffLevel3IsCompleted", 1);
    });
    game::GameManager& game = StartGame();
    std::vector<bool> greenLocks(15, true), greenDone(15, false);
    for (int i = 0; i < 4; ++i) greenLocks[i] = false;
    for (int i = 0; i < 3; ++i) greenDone[i] = true;
    EXPECT_EQ(Locks(game.GreenLevelsDataList), greenLocks);
    EXPECT_EQ(Completions(game.GreenLevelsDataList), greenDone);
    // The stored unlock of level 5 has no effect because level 2 is locked: an unlock beyond a gap
    // is not loaded.
    EXPECT_EQ(Locks(game.SnowLevelsDataList), FirstOnly(false, true));
    EXPECT_EQ(Completions(game.SnowLevelsDataList), std::vector<bool>(15, false));
    EXPECT_EQ(StoredInt("OffLevel1IsLocked"), 0);
}

TEST_F(GameManagerTest, SettingsHaveTheirDefaultsAndRoundTrip) {
    game::GameManager& game = StartGame();
    struct Setting {
        const char* key;
        // Member pointers let one loop put six getter and setter pairs through the same steps;
        // absent is what the getter returns when the key is not in the store.
        int32_t (game::GameManager::*get)() const;
        void (game::GameManager::*set)(int32_t);
        int32_t absent;
    };
    const Setting table[] = {
        {"ControlType", &game::GameManager::GetControlType, &game::GameManager::UpdateControlType, 1},
        {"ControlSide", &game::GameManager::GetControlSide, &game::GameManager::UpdateControlSide, 0},
        {"Graphics", &game::GameManager::GetGraphics, &game::GameManager::UpdateGraphicsSettings, 1},
        {"Traffic", &game::GameManager::GetTrafficStatus, &game::GameManager::UpdateTrafficStatus, 1},
        {"MiniMap", &game::GameManager::GetMiniMapStatus, &game::GameManager::UpdateMiniMapStatus, 0},
        {"Arrow", &game::GameManager::GetArrowStatus, &game::GameManager::UpdateArrowStatus, 0},
    };
    for (const auto& s : table) {
        SCOPED_TRACE(s.key);
        // The inner parentheses are required, because a call binds more tightly than the .*
        // operator.
        EXPECT_EQ((game.*s.get)(), s.absent);
        (game.*s.set)(7);  // out of range values are stored as given
        EXPECT_EQ((game.*s.get)(), 7);
        EXPECT_EQ(StoredInt(s.key), 7);
        // Writes to the store object the world was given, behind the manager's back, so a cached
        // value would show up as 7 in the next check.
        store->SetInt(s.key, 2);  // read on every call, no cached copy
        EXPECT_EQ((game.*s.get)(), 2);
    }
}

TEST_F(GameManagerTest, BusIndexOutsideTheCatalogueFallsBackToTheFirstBusWithoutRewriting) {
    Seed([](engine::KeyValueStore& s) { s.SetInt("SelectedTruck", 9); });
    game::GameManager& game = StartGame();
    engine::LogCapture log;
    // The raw index stays at 9 although there are four buses, so code that indexes the list has to
    // go through SelectedBusIndexInRange().
    EXPECT_EQ(game.SelectedBusIndex, 9);
    EXPECT_EQ(game.SelectedBusIndexInRange(), 0);
    EXPECT_EQ(StoredInt("SelectedTruck"), 9);
    game.UpdateSelectedBusIndex(2);
    EXPECT_EQ(game.SelectedBusIndexInRange(), 2);
    EXPECT_EQ(StoredInt("SelectedTruck"), 2);
}

TEST_F(GameManagerTest, ValueStoredWithAnotherTypeReadsAsAbsent) {
    Seed([](engine::KeyValueStore& s) { s.SetString("Curreny", "lots"); });
    game::GameManager& game = StartGame();
    // Text under an integer key reads as missing, so the balance counts as zero and the grant
    // applies. Saving it then replaces the text with the number 100.
    EXPECT_EQ(game.Currency, 100);
    EXPECT_EQ(StoredInt("Curreny"), 100);
}

TEST_F(GameManagerTest, LaterSceneCopyDestroysItselfAndTheFirstStays) {
    game::GameManager& first = StartGame();
    first.UpdateCurrencyStatus(50);
    world->RegisterScene("Second", [](engine::World& w) {
        w.CreateObject("GameManager").AddComponent<game::GameManager>();
    });
    // This load is carried out by stepping the world, unlike LoadSceneNow, so the checks wait
    // until two steps have run.
    world->LoadScene("Second");
    world->Step(1.0 / 60.0);
    world->Step(1.0 / 60.0);
    EXPECT_EQ(game::GameManager::Instance(), &first);
    EXPECT_EQ(first.Currency, 150);  // not started again
    size_t managers = 0;
    // The comparison adds 1 for each object that holds a manager, so a copy that had stayed alive
    // would make the count 2.
    for (const auto& o : world->Objects()) managers += o->GetComponent<game::GameManager>() != nullptr;
    EXPECT_EQ(managers, 1u);
}

TEST_F(GameManagerTest, InstanceReadsAbsentOnceTheWorldIsGone) {
    StartGame();
    EXPECT_NE(game::GameManager::Instance(), nullptr);
    world.reset();
    // Instance() must give null here and not a pointer into the destroyed world.
    EXPECT_EQ(game::GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, InstanceFollowsTheNewestWorldLeftWhateverOrderWorldsGoIn) {
    StartGame();
    // Two worlds exist from here until the older one is destroyed. This one gets neither store nor
    // platform and is never stepped; the test needs just a manager that exists in it.
    auto later = std::make_unique<engine::World>();
    later->RegisterScene("Later", [](engine::World& w) { w.CreateObject("GameManager").AddComponent<game::GameManager>(); });
    world.reset();  // the older world goes first
    later->LoadSceneNow("Later");
    game::GameManager* second = game::GameManager::Instance();
    ASSERT_NE(second, nullptr);
    // Shows that the manager found belongs to the surviving world, not merely that one was found.
    EXPECT_EQ(&second->GetWorld(), later.get());
    later.reset();
    EXPECT_EQ(game::GameManager::Instance(), nullptr);  // no world left to look in
}

// The four selections, each over its own list.
struct SelectionCase {
    // One row per list lets the selection tests run the same steps on four record types without
    // being templates themselves.
    const char* what;
    void (*select)(game::GameManager&, int32_t);
    // Points at the Name inside the selected record, or is null without a selection, so tests can
    // compare addresses as well as text.
    const std::string* (*selectedName)(game::GameManager&);
    void (*grow)(game::GameManager&);           // appends records until the list moves in memory
    void (*keepFirst)(game::GameManager&);      // shrinks the list to its first record
    const std::string& (*nameAt)(game::GameManager&, size_t);
};

template <class T>
const std::string* NameOf(T* record) {
    // Passes null through and makes no copy; the pointer lasts as long as the record stays where
    // it is.
    return record ? &record->Name : nullptr;
}

template <class T>
void GrowList(std::vector<T>& list) {
    // A change of capacity means the vector has moved its records, so earlier pointers into it are
    // invalid. The list must not be empty, as its first record is what gets appended.
    const size_t capacity = list.capacity();
    while (list.capacity() == capacity) list.push_back(list.front());
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// SelectionCase. Those for nameAt spell out a reference return type, since the default would be a
// copy and would not convert.
const SelectionCase kSelections[] = {
    {"bus", [](game::GameManager& g, int32_t i) { g.SelectBus(i); }, [](game::GameManager& g) { return NameOf(g.SelectedBus()); },
     [](game::GameManager& g) { GrowList(g.BusesDataList); }, [](game::GameManager& g) { g.BusesDataList.resize(1); },
     [](game::GameManager& g, size_t i) -> const std::string& { return g.BusesDataList.at(i).Name; }},
    {"green level", [](game::GameManager& g, int32_t i) { g.SelectGreenLevel(i); },
     [](game::GameManager& g) { return NameOf(g.SelectedGreenLevel()); }, [](game::GameManager& g) { GrowList(g.GreenLevelsDataList); },
     [](game::GameManager& g) { g.GreenLevelsDataList.resize(1); },
     [](game::GameManager& g, size_t i) -> const std::string& { return g.GreenLevelsDataList.at(i).Name; }},
    {"snow level", [](game::GameManager& g, int32_t i) { g.SelectSnowLevel(i); },
     [](game::GameManager& g) { return NameOf(g.SelectedSnowLevel()); }, [](game::GameManager& g) { GrowList(g.SnowLevelsDataList); },
     [](game::GameManager& g) { g.SnowLevelsDataList.resize(1); },
     [](game::GameManager& g, size_t i) -> const std::string& { return g.SnowLevelsDataList.at(i).Name; }},
    {"city level", [](game::GameManager& g, int32_t i) { g.SelectCityLevel(i); },
     [](game::GameManager& g) { return NameOf(g.SelectedCityLevel()); }, [](game::GameManager& g) { GrowList(g.CityLevelsDataList); },
     [](game::GameManager& g) { g.CityLevelsDataList.resize(1); },
     [](game::GameManager& g, size_t i) -> const std::string& { return g.CityLevelsDataList.at(i).Name; }},
};

TEST_F(GameManagerTest, SelectionsFollowTheirListsWhenTheyGrowAndAreRebuilt) {
    game::GameManager& game = StartGame();
    for (const auto& c : kSelections) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.selectedName(game), nullptr);  // nothing selected at the start
        c.select(game, 2);
        // Copies the text on purpose: a reference into the list would dangle once the next line
        // moves the records.
        const std::string expected = c.nameAt(game, 2);
        c.grow(game);  // the records move to new storage
        // A selection kept as a pointer would now refer to freed memory; one looked up in the list
        // again still finds record 2.
        ASSERT_NE(c.selectedName(game), nullptr);
        EXPECT_EQ(*c.selectedName(game), expected);
        EXPECT_EQ(c.selectedName(game), &c.nameAt(game, 2));  // the record in the list, not a copy
    }
}

TEST_F(GameManagerTest, SelectionOutsideItsListIsLoggedAndChangesNothing) {
    game::GameManager& game = StartGame();
    for (const auto& c : kSelections) {
        SCOPED_TRACE(c.what);
        // Starts from a valid selection, so that the rejected calls below have something to leave
        // unchanged.
        c.select(game, 1);
        for (int32_t bad : {-1, 999, std::numeric_limits<int32_t>::min()}) {
            // A new capture for each bad index, so the expected single line comes from that call
            // alone.
            engine::LogCapture log;
            c.select(game, bad);
            EXPECT_EQ(log.Lines().size(), 1u) << bad;
            ASSERT_NE(c.selectedName(game), nullptr);
            EXPECT_EQ(*c.selectedName(game), c.nameAt(game, 1));
        }
        // The list shrinks under the selection: it reads as absent, logged, instead of past the end.
        c.keepFirst(game);
        // Index 1 is still selected but the list holds one record, so the lookup falls just past
        // the end and has to log once and give null.
        engine::LogCapture log;
        EXPECT_EQ(c.selectedName(game), nullptr);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    game.ClearSelections();
    for (const auto& c : kSelections) EXPECT_EQ(c.selectedName(game), nullptr) << c.what;
}

TEST_F(GameManagerTest, LinksGoThroughThePlatform) {
    // The settings are filled in before StartGame(), which builds the platform from them.
    settings.Set("StoreAppDetailsUrl", "https://store.example.org/details?id=");
    settings.Set("PackageIdentifier", "org.example.bus");
    game::GameManager& game = StartGame();
    game.PrivacyLink = "https://example.org/privacy";
    game.MoreGamesLink = "https://example.org/more";
    // The rating link is put together from the store address followed directly by the package
    // identifier; the other two links are passed on as they stand.
    game.OpenRateUs();
    game.OpenPrivacyPolicy();
    game.OpenMoreGames();
    EXPECT_THAT(links.Opened(), ::testing::ElementsAre("https://store.example.org/details?id=org.example.bus",
                                                       "https://example.org/privacy", "https://example.org/more"));
}

}  // namespace
