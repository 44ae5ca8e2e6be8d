/*
 * Works out which day's prize is claimable from the stored last claim and a running clock, and
 * records and pays claims. InitializeTimer has to read the clock first; from then on OnUpdate
 * advances it and notices when a prize falls due. CheckRewards derives availableReward and
 * lastReward afresh from the store, so it is run again after a claim or a new clock reading.
 * debugTime shifts the clock both when a claim is stored and when its age is measured.
 */
#include "game/menus/daily_rewards.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/state/game_manager.h"

namespace game {

namespace {

engine::KeyValueStore* StoreOf(const engine::Component& c) { return c.GetWorld().Service<engine::KeyValueStore>(); }

}  // namespace

DailyRewards::DailyRewards() {
    Expose("InitializeTimer", &DailyRewards::InitializeTimer);
    Expose("CheckRewards", &DailyRewards::CheckRewards);
    Expose("ClaimPrize", &DailyRewards::ClaimPrize);
}

DailyRewards* DailyRewards::Instance() { return engine::SurvivingSingleton<DailyRewards>::Instance(); }

void DailyRewards::OnCreated() {
    if (isSingleton) engine::SurvivingSingleton<DailyRewards>::Claim(*this);
}

void DailyRewards::OnStarted() { InitializeTimer(); }

void DailyRewards::OnUpdate() {
    // The clock moves first, so the test below sees this frame's time. Once a full day has passed
    // CheckRewards makes availableReward at least 1, which turns the test false again and keeps
    // the store from being read every frame.
    TickTime();
    // The next prize falls due on the calendar's own clock, panel shown or not.
    if (availableReward == 0 && isInitialized && !rewards.empty() && GetTimeDifference() <= Ticks{0}) CheckRewards();
}

void DailyRewards::ReadClock() {
    const auto* clock = GetWorld().Service<LocalClock>();
    // Without a registered clock service the system's local time is used.
    now = clock ? clock->Now() : SystemLocalClock{}.Now();
    clockReadInFrame_ = GetWorld().GetTime().frame;
}

void DailyRewards::InitializeTimer() {
    ReadClock();
    isInitialized = true;
    // The offset is loaded before the check that adds it, and the event comes last so that
    // listeners find availableReward already settled.
    LoadDebugTime();
    CheckRewards();
    onInitialize.Invoke(isErrorConnect, errorMessage);
}

void DailyRewards::OnApplicationResume() {
    if (!isInitialized) return;
    ReadClock();
    CheckRewards();
}

void DailyRewards::TickTime() {
    if (!isInitialized || GetWorld().GetTime().frame == clockReadInFrame_) return;
    const double seconds = GetWorld().GetTime().realDeltaSeconds;
    // The part of a tick left over is cut off, so the clock falls behind by less than one tick a
    // frame.
    now = now + Ticks{static_cast<int64_t>(seconds * static_cast<double>(kTicksPerSecond.count()))};
}

void DailyRewards::LoadDebugTime() {
    const engine::KeyValueStore* store = StoreOf(*this);
    int32_t hours = store ? store->GetInt(DEBUG_TIME, 0) : 0;
    if (hours > kMaxDebugHours || hours < -kMaxDebugHours) {
        engine::Log("daily rewards: stored clock offset of " + std::to_string(hours) + " hours ignored");
        hours = 0;
    }
    debugTime = kTicksPerHour * hours;
}

void DailyRewards::CheckRewards() {
    const engine::KeyValueStore* store = StoreOf(*this);
    const int32_t days = static_cast<int32_t>(rewards.size());
    // A stored day past the list's end is its last day (the next day starts again); below 0 is none.
    lastReward = store ? store->GetInt(LAST_REWARD, 0) : 0;
    if (lastReward < 0) lastReward = 0;
    // If the list shrinks from 7 days to 5, a stored 7 becomes 5, and the next day's claim is day
    // 1.
    if (lastReward > days) lastReward = days;
    const std::string stored = store ? store->GetString(LAST_REWARD_TIME, "") : "";
    std::optional<LocalDateTime> parsed;
    if (!stored.empty()) {
        parsed = ParseRoundTrip(stored);
        if (!parsed) engine::Log("daily rewards: unreadable last claim time '" + stored + "' counts as no claim");
    }
    // With no usable claim time day 1 is offered, or nothing when the list is empty.
    // lastRewardTime keeps its earlier value.
    if (!parsed) {
        availableReward = days > 0 ? 1 : 0;
        PublishAvailability();
        return;
    }
    lastRewardTime = *parsed;
    // The claim time was stored with the offset of its moment added, so the offset is added to the
    // clock here as well.
    const Ticks diff = (now + debugTime) - lastRewardTime;
    engine::Log(" Last claim was " + std::to_string(diff.count() / kTicksPerHour.count()) + " hours ago.");
    // Part days are dropped. With day 3 of 7 claimed last, 10 hours later gives 0 and no prize, 30
    // hours gives 1 and day 4, and 50 hours gives 2 and a new run from day 1.
    const int64_t wholeDays = std::llabs(diff.count()) / kTicksPerDay.count();
    if (wholeDays == 0) {
        availableReward = 0;
    } else if (wholeDays == 1) {
        if (lastReward == days) {
            availableReward = 1;
            // With the run complete, lastReward goes back to 0 so that no day of the new round
            // counts as claimed.
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
            engine::Log(" Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        availableReward = 1;
        lastReward = 0;
        engine::Log(" Prize reset ");
    }
    // For an empty list the branches above still choose day 1 after a day or more; that prize does
    // not exist, so it is withdrawn before being published.
    if (days == 0) availableReward = 0;
    PublishAvailability();
}

void DailyRewards::PublishAvailability() const {
    if (GameManager* manager = GameManager::Instance()) manager->IsRewardAvailable = availableReward >= 1;
}

void DailyRewards::ClaimPrize() {
    if (availableReward >= 1 && availableReward <= static_cast<int32_t>(rewards.size())) {
        // Day and prize are copied before the listeners run: one that calls CheckRewards may
        // change availableReward, but not what is stored and paid below.
        const int32_t day = availableReward;
        const Reward prize = GetReward(day);
        onClaimPrize.Invoke(day);
        engine::Log(" Reward [" + std::to_string(prize.reward) + " " + prize.unit + "] Claimed!");
        engine::KeyValueStore* store = StoreOf(*this);
        if (store) {
            store->SetInt(LAST_REWARD, day);
            store->SetString(LAST_REWARD_TIME, FormatRoundTrip(now + debugTime));
            // LoadDebugTime reads this back as whole hours and sets debugTime from whole hours, so
            // the division loses nothing from a loaded offset.
            store->SetInt(DEBUG_TIME, static_cast<int32_t>(debugTime.count() / kTicksPerHour.count()));
        }
        GameManager* manager = GameManager::Instance();
        if (prize.reward >= 1 && manager) {
            manager->UpdateCurrencyStatus(prize.reward);  // saves the store with the claim
        } else if (store && !store->Save()) {
            engine::Log("daily rewards: the claim could not be saved");
        }
        if (manager) manager->IsRewardAvailable = false;
    } else {
        engine::Log("Error! The player is trying to claim the same reward twice.");
    }
    // With the claim in the store less than a day old, this sets availableReward to 0, and a
    // repeated call ends in the branch above.
    CheckRewards();
}

Reward DailyRewards::GetReward(int32_t day) const {
    if (day < 1 || day > static_cast<int32_t>(rewards.size())) {
        engine::Log("daily rewards: no prize for day " + std::to_string(day));
        return {};
    }
    return rewards[static_cast<size_t>(day - 1)];
}

// For a claim at 10:00, a clock at 16:00 and an offset of 2 hours this is -6 - 2 + 24 = 16 hours.
// Zero or less means the prize is due.
Ticks DailyRewards::GetTimeDifference() const { return (lastRewardTime - now) - debugTime + kTicksPerDay; }

// Only the store changes: the day fields keep their values until the next CheckRewards, and
// debugTime until the next LoadDebugTime.
void DailyRewards::Reset() {
    if (engine::KeyValueStore* store = StoreOf(*this)) {
        store->DeleteKey(LAST_REWARD);
        store->DeleteKey(LAST_REWARD_TIME);
        store->DeleteKey(DEBUG_TIME);
    }
}

std::string DailyRewards::GetFormattedTime(Ticks span) {
    const int64_t ticks = span.count();
    const int64_t perSecond = kTicksPerSecond.count();
    // A span of 1 day, 1 hour, 1 minute and 1 second gives "01:01:01", and exactly 24 hours gives
    // "00:00:00". The remainder keeps the sign, so -90 seconds gives "00:-01:-30".
    const int64_t hours = ticks / kTicksPerHour.count() % 24;
    const int64_t minutes = ticks / (60 * perSecond) % 60;
    const int64_t seconds = ticks / perSecond % 60;
    // Two digits at least, the sign in front of a negative part, as "{0:D2}" writes it.
    auto d2 = [](int64_t v) {
        char text[24];
        std::snprintf(text, sizeof text, v < 0 ? "-%02lld" : "%02lld", static_cast<long long>(v < 0 ? -v : v));
        return std::string(text);
    };
    return d2(hours) + ":" + d2(minutes) + ":" + d2(seconds);
}

}  // namespace game
