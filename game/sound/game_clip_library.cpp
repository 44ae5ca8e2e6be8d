/*
 * Keeps one clip per id and lets several threads ask for them. A table gives each id its name and
 * maker; a library gives each id a slot that goes from Waiting to Making to Ready, or back to
 * Waiting if the maker throws. The worker and Get both claim slots through MakeIfWaiting, so a
 * clip is not made by two threads at once. One mutex guards the slots and the stop flag, and it is
 * released while a clip is synthesised.
 */
#include "game/sound/game_clip_library.h"

#include <utility>

#include "game/sound/ambience_sounds.h"
#include "game/sound/bus_sounds.h"
#include "game/sound/interface_sounds.h"
#include "game/sound/music_loops.h"

namespace game {

namespace {

struct Recipe {
    GameClipId id;
    std::string_view name;
    engine::ClipPtr (*make)();
};

// By id.
constexpr std::array<Recipe, kGameClipCount> kRecipes = {{
    {GameClipId::ButtonClick, "buttonClick", MakeButtonClick},
    {GameClipId::Door, "door", MakeDoor},
    {GameClipId::CheckpointChime, "checkpointChime", MakeCheckpointChime},
    {GameClipId::Coins, "coins", MakeCoins},
    {GameClipId::SuccessJingle, "successJingle", MakeSuccessJingle},
    {GameClipId::FailureJingle, "failureJingle", MakeFailureJingle},
    {GameClipId::ReverseBeep, "reverseBeep", MakeReverseBeep},
    {GameClipId::TwoToneHorn, "twoToneHorn", MakeTwoToneHorn},
    {GameClipId::DeepHorn, "deepHorn", MakeDeepHorn},
    {GameClipId::ShortToot, "shortToot", MakeShortToot},
    {GameClipId::MenuMusic, "menuMusic", MakeMenuMusic},
    {GameClipId::DrivingMusic, "drivingMusic", MakeDrivingMusic},
    {GameClipId::GreenAmbience, "greenAmbience", MakeGreenAmbience},
    {GameClipId::SnowAmbience, "snowAmbience", MakeSnowAmbience},
    {GameClipId::CityAmbience, "cityAmbience", MakeCityAmbience},
    {GameClipId::CarEngine, "carEngine", MakeCarEngineNote},
}};

constexpr size_t IndexOf(GameClipId id) { return static_cast<size_t>(id); }

// Lookups index the table by id without searching, so a row out of place would return another
// clip's name and sound. A missing row is caught too: with 15 rows the last entry is zero-filled,
// its id reads as 0 at index 15, and the build stops.
constexpr bool RecipesAreInIdOrder() {
    for (size_t i = 0; i < kRecipes.size(); ++i)
        if (IndexOf(kRecipes[i].id) != i) return false;
    return true;
}
static_assert(RecipesAreInIdOrder());

// The worker's order: the first scene's music, then the menu's click, then what driving needs
// (the level's own music and surroundings last, as a level is at least a few menus away).
constexpr std::array<GameClipId, kGameClipCount> kWorkerOrder = {
    GameClipId::MenuMusic,   GameClipId::ButtonClick,     GameClipId::ReverseBeep,   GameClipId::Door,
    GameClipId::CheckpointChime, GameClipId::Coins,       GameClipId::TwoToneHorn,   GameClipId::DeepHorn,
    GameClipId::ShortToot,   GameClipId::SuccessJingle,   GameClipId::FailureJingle, GameClipId::DrivingMusic,
    GameClipId::GreenAmbience, GameClipId::SnowAmbience,    GameClipId::CityAmbience,  GameClipId::CarEngine,
};

}  // namespace

// `id` must be one of the enumerators, since it is used directly as an index.
std::string_view GameClipName(GameClipId id) { return kRecipes[IndexOf(id)].name; }

engine::ClipPtr MakeGameClip(GameClipId id) { return kRecipes[IndexOf(id)].make(); }

std::shared_ptr<GameClipLibrary> GameClipLibrary::Shared() {
    // Weak, so this static does not keep the library alive. Once the last holder has let go,
    // lock() gives null and the next call starts a new library that makes its clips again.
    static std::weak_ptr<GameClipLibrary> alive;
    std::shared_ptr<GameClipLibrary> library = alive.lock();
    if (!library) {
        library = std::make_shared<GameClipLibrary>();
        alive = library;
    }
    return library;
}

GameClipLibrary::GameClipLibrary(Synthesis synthesis) {
    // On demand, worker_ stays an empty thread, which the destructor recognises by joinable().
    if (synthesis == Synthesis::OnWorker) worker_ = std::thread([this] { RunWorker(); });
}

GameClipLibrary::~GameClipLibrary() {
    {
        // The inner block releases the mutex before the join: the worker needs it to publish the
        // clip in hand, so joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The worker uses the slots until it returns, so it has to end before the members are
    // destroyed. Destroying a thread that is still joinable would also terminate the program.
    if (worker_.joinable()) worker_.join();
}

// Enter with `lock` held; it is held again on return and on a throw, but not in between, so
// callers must recheck whatever they read before. False means the clip is ready or another thread
// is making it.
bool GameClipLibrary::MakeIfWaiting(GameClipId id, std::unique_lock<std::mutex>& lock) {
    Slot& slot = slots_[IndexOf(id)];
    if (slot.state != State::Waiting) return false;
    // This is the claim. It is set before unlocking, so a thread that gets the mutex during the
    // synthesis sees Making and keeps off.
    slot.state = State::Making;
    lock.unlock();
    engine::ClipPtr clip;
    try {
        clip = MakeGameClip(id);
    } catch (...) {
        lock.lock();
        slot.state = State::Waiting;  // whoever asks next tries again, on its own thread
        // Failure must wake the waiters too, or a thread in Get would sleep on a slot nobody is
        // making.
        made_.notify_all();
        throw;
    }
    lock.lock();
    slot.clip = std::move(clip);  // complete before it is published: readers take it under the lock
    slot.state = State::Ready;
    // One condition variable serves all slots, so waking a single thread might pick one that waits
    // for a different clip.
    made_.notify_all();
    return true;
}

void GameClipLibrary::RunWorker() {
    std::unique_lock lock(mutex_);
    for (GameClipId id : kWorkerOrder) {
        if (stopping_) return;
        try {
            // The result does not matter: false means an asker got there first. An exception may
            // not leave a thread's function, as that would end the program; the lock is held again
            // by then, so the loop can go on.
            MakeIfWaiting(id, lock);
        } catch (...) {
            // Left waiting: Get makes it on the game's thread, where the failure can be seen.
        }
    }
}

engine::ClipPtr GameClipLibrary::IfReady(GameClipId id) const {
    std::lock_guard lock(mutex_);
    const Slot& slot = slots_[IndexOf(id)];
    // A clip in the making gives nullptr just like one not begun.
    return slot.state == State::Ready ? slot.clip : nullptr;
}

engine::ClipPtr GameClipLibrary::Get(GameClipId id) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[IndexOf(id)];
    // A waiting slot is made here and the next test finds it ready. For one in the making this
    // thread sleeps until it is no longer Making; if that attempt failed, the slot is Waiting
    // again and this thread tries itself, so a second failure is thrown to the caller.
    while (slot.state != State::Ready) {
        if (!MakeIfWaiting(id, lock)) made_.wait(lock, [&] { return slot.state != State::Making; });
    }
    return slot.clip;
}

bool GameClipLibrary::AllReady() const {
    std::lock_guard lock(mutex_);
    for (const Slot& slot : slots_)
        if (slot.state != State::Ready) return false;
    return true;
}

// Takes the lock afresh for each clip. If one maker throws, nothing is returned, but the clips
// already made stay ready in their slots.
GameClips GameClipLibrary::All() {
    GameClips clips;
    clips.buttonClick = Get(GameClipId::ButtonClick);
    clips.door = Get(GameClipId::Door);
    clips.checkpointChime = Get(GameClipId::CheckpointChime);
    clips.coins = Get(GameClipId::Coins);
    clips.successJingle = Get(GameClipId::SuccessJingle);
    clips.failureJingle = Get(GameClipId::FailureJingle);
    clips.reverseBeep = Get(GameClipId::ReverseBeep);
    clips.twoToneHorn = Get(GameClipId::TwoToneHorn);
    clips.deepHorn = Get(GameClipId::DeepHorn);
    clips.shortToot = Get(GameClipId::ShortToot);
    clips.menuMusic = Get(GameClipId::MenuMusic);
    clips.drivingMusic = Get(GameClipId::DrivingMusic);
    clips.greenAmbience = Get(GameClipId::GreenAmbience);
    clips.snowAmbience = Get(GameClipId::SnowAmbience);
    clips.cityAmbience = Get(GameClipId::CityAmbience);
    clips.carEngine = Get(GameClipId::CarEngine);
    return clips;
}

}  // namespace game
