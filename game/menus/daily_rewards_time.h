#pragma once
// The calendar's time: moments on the local clock with their UTC offset, spans in 100-ns ticks,
// and the round-trip text form the calendar stores ("O": 2024-05-01T10:00:00.0000000+02:00).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A span of time in 100-ns ticks, the unit of the stored moments' seven fractional digits.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

inline constexpr Ticks kTicksPerSecond = Ticks{10'000'000};
inline constexpr Ticks kTicksPerHour = std::chrono::duration_cast<Ticks>(std::chrono::hours{1});
inline constexpr Ticks kTicksPerDay = std::chrono::duration_cast<Ticks>(std::chrono::hours{24});

// A moment as the local clock shows it: the instant (ticks since 1970-01-01T00:00:00Z) and the
// local offset from UTC at that instant. Differences of moments are differences of instants.
struct LocalDateTime {
    Ticks sinceEpoch{0};        // UTC
    int32_t offsetMinutes = 0;  // local time − UTC

    // The local wall-clock time, ticks since 1970-01-01T00:00:00 local. O(1).
    Ticks LocalTicks() const {
        return sinceEpoch + std::chrono::duration_cast<Ticks>(std::chrono::minutes{offsetMinutes});
    }
    LocalDateTime operator+(Ticks span) const { return {sinceEpoch + span, offsetMinutes}; }
    Ticks operator-(const LocalDateTime& other) const { return sinceEpoch - other.sinceEpoch; }
    bool operator==(const LocalDateTime&) const = default;
};

// "yyyy-MM-ddTHH:mm:ss.fffffffzzz" of the local wall-clock time, offset as +hh:mm (the round-trip
// format "O" of a local time). O(1).
std::string FormatRoundTrip(const LocalDateTime& moment);
// The text back, strictly: exactly the form above (or 'Z' for the offset), real calendar dates,
// hours below 24, an offset within ±14:00. Anything else (a truncated, padded or damaged text)
// gives nullopt. O(length).
std::optional<LocalDateTime> ParseRoundTrip(std::string_view text);

// Where the calendar reads the time of day. The world may provide one as a service (tests set
// theirs); without it the calendar reads the machine's clock.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    // The moment now on the local clock. Cheap (one clock read).
    virtual LocalDateTime Now() const = 0;
};

// The machine's clock and its time-zone offset now.
class SystemLocalClock final : public LocalClock {
public:
    LocalDateTime Now() const override;
};

// A clock that shows what it was set to, until set again.
class SettableLocalClock final : public LocalClock {
public:
    LocalDateTime Now() const override { return now_; }
    void Set(const LocalDateTime& now) { now_ = now; }

private:
    LocalDateTime now_{};
};

// The moment of a local wall-clock date and time with the given offset (minutes east of UTC);
// for scene data and tests. No range checks. O(1).
LocalDateTime MakeLocalDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                int32_t second, int32_t offsetMinutes);

}  // namespace game
