#pragma once
// The daily reward calendar: one prize a day in list order, the run broken by a gap of two days
// or more, and the list started again after its last day. It keeps its own clock (read from the
// local clock when it starts, then advanced by real frame time) and lives for the whole run, so a
// prize that falls due while the menu's calendar panel is hidden is still noticed. Claims pay
// through the game manager, which also carries IsRewardAvailable for the menu.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/menus/daily_rewards_event.h"
#include "game/menus/daily_rewards_time.h"
#include "game/menus/reward.h"
#include "game/state/game_utils.h"

namespace game {

class DailyRewards : public engine::Component {
public:
    static constexpr const char* LAST_REWARD = GameUtils::LAST_REWARD;
    static constexpr const char* LAST_REWARD_TIME = GameUtils::LAST_REWARD_TIME;
    static constexpr const char* DEBUG_TIME = GameUtils::DEBUG_TIME;
    static constexpr const char* FMT = "O";
    // A stored clock offset beyond this many hours (100 years) is taken as damage and read as 0.
    static constexpr int32_t kMaxDebugHours = 100 * 8766;

    // The clock part.
    bool isSingleton = true;  // keep one calendar for the whole run
    std::string errorMessage;
    bool isErrorConnect = false;  // the clock failed; nothing sets it
    LocalDateTime now{};          // the calendar's clock
    int32_t maxRetries = 3;
    CalendarEvent<bool, const std::string&> onInitialize;  // (error, message)
    bool isInitialized = false;

    // The calendar.
    std::vector<Reward> rewards;   // day 1, day 2, ... (scene data)
    LocalDateTime lastRewardTime{};
    int32_t availableReward = 0;  // 1-based day claimable now; 0: none
    int32_t lastReward = 0;       // 1-based day of the last claim in the current run; 0: none
    bool keepOpen = true;         // keep the calendar's screen open when nothing can be claimed
    CalendarEvent<int32_t> onClaimPrize;  // (day)
    Ticks debugTime{0};           // whole hours added to the clock; "DebugTime"

    DailyRewards();

    // The run's calendar; nullptr when none exists.
    static DailyRewards* Instance();

    // Starts the clock from the local clock, loads debugTime, checks the rewards and raises
    // onInitialize. Runs when the component starts.
    void InitializeTimer();
    // Recomputes availableReward and lastReward from the store and the clock; also sets the game
    // manager's IsRewardAvailable. A store read, O(1).
    void CheckRewards();
    // Claims the prize of availableReward: stores the claim, pays its coins, then checks again.
    void ClaimPrize();
    // The prize of `day` (1-based); an empty prize (logged) for a day outside the list.
    Reward GetReward(int32_t day) const;
    // Time left until the next prize: (lastRewardTime − now) − debugTime + 24 h.
    Ticks GetTimeDifference() const;
    // debugTime ← "DebugTime" hours (0 when missing or beyond ±100 years).
    void LoadDebugTime();
    // Deletes the calendar's three keys (not saved).
    void Reset();
    // Advances the clock by this frame's real time (once initialised).
    void TickTime();
    // Re-reads the local clock and checks the rewards again, for when the application comes back
    // from the background.
    void OnApplicationResume();
    // "hh:mm:ss" of the span's hours, minutes and seconds components; whole days are dropped.
    static std::string GetFormattedTime(Ticks span);

    std::string GetLastRewardKey() const { return LAST_REWARD; }
    std::string GetLastRewardTimeKey() const { return LAST_REWARD_TIME; }
    std::string GetDebugTimeKey() const { return DEBUG_TIME; }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnUpdate() override;

private:
    // Reads the local clock into `now`; this frame's time is then not added again.
    void ReadClock();

    uint64_t clockReadInFrame_ = std::numeric_limits<uint64_t>::max();
    void PublishAvailability() const;
};

}  // namespace game
