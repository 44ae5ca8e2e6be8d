/*
 * Converts between instants in 100-ns ticks, calendar dates and the stored text. Formatting splits
 * the local ticks into a day number and a rest within the day, and turns the day number into a
 * date. Parsing and MakeLocalDateTime go the other way: they count the days of the date, add the
 * time of day and subtract the offset to reach UTC. DaysFromCivil and CivilFromDays must therefore
 * stay exact inverses, or a stored moment would come back as another one.
 */
#include "game/menus/daily_rewards_time.h"

#include <cstdio>
#include <ctime>

namespace game {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, so the leap day comes last and
    // the day-of-year formula needs no leap case.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months run from March = 0, and 153 is the length of five of them in a row. For 1 May, (153 *
    // 2 + 2) / 5 = 61, the days of March and April.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make a 400-year era; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + doe - 719468;
}

// Month is 1 to 12 and day starts at 1; year can be zero or negative for early day numbers.
struct Civil {
    int64_t year;
    int64_t month;
    int64_t day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365, so the last day of a leap year stays in its
    // year: doe 1460 gives 1459 / 365 = 3, where a plain division would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // mp 10 and 11 are January and February, which is why the return adds one to the year for
    // them.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int64_t DaysInMonth(int64_t y, int64_t m) {
    static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table unchecked.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Floor division and its remainder, for moments before 1970.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// `count` decimal digits at `at`; false when any is not a digit.
bool Digits(std::string_view text, size_t at, size_t count, int64_t& value) {
    // The caller must have checked the length, since the loop indexes the text without a bounds
    // check.
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

LocalDateTime MakeLocalDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                int32_t offsetMinutes) {
    // 10:00 with an offset of 120 minutes becomes 08:00 UTC.
    const int64_t localSeconds = DaysFromCivil(year, month, day) * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 +
                                 second - int64_t{offsetMinutes} * 60;
    return {Ticks{localSeconds * kTicksPerSecond.count()}, offsetMinutes};
}

std::string FormatRoundTrip(const LocalDateTime& moment) {
    const int64_t local = moment.LocalTicks().count();
    const int64_t perDay = kTicksPerDay.count();
    // Rounding down keeps the rest non-negative: local tick -1 gives day -1 and the last tick of
    // 1969-12-31, not a negative time on 1970-01-01.
    const int64_t days = FloorDiv(local, perDay);
    int64_t inDay = local - days * perDay;
    const Civil date = CivilFromDays(days);
    // Taken before inDay is cut down to whole seconds.
    const int64_t fraction = inDay % kTicksPerSecond.count();
    inDay /= kTicksPerSecond.count();
    const int32_t offset = moment.offsetMinutes;
    // The sign is printed on its own, so -90 gives "-01:30" and not a minus on both parts.
    const int32_t offsetAbs = offset < 0 ? -offset : offset;
    char text[160];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%07lld%c%02d:%02d",
                  static_cast<long long>(date.year), static_cast<long long>(date.month),
                  static_cast<long long>(date.day), static_cast<long long>(inDay / 3600),
                  static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60),
                  static_cast<long long>(fraction), offset < 0 ? '-' : '+', offsetAbs / 60, offsetAbs % 60);
    return text;
}

std::optional<LocalDateTime> ParseRoundTrip(std::string_view text) {
    // 2024-05-01T10:00:00.0000000 then +02:00 (33 characters) or Z (28).
    constexpr size_t kDateTime = 27;
    // The length comes first because the fixed positions below are read unchecked.
    if (text.size() != kDateTime + 6 && text.size() != kDateTime + 1) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != '.')
        return std::nullopt;
    int64_t year, month, day, hour, minute, second, fraction;
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
        !Digits(text, 20, 7, fraction))
        return std::nullopt;
    // The month test must stand before DaysInMonth. Digits yields no negative values, so hour,
    // minute and second need just an upper limit.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    int64_t offsetMinutes = 0;
    if (text.size() == kDateTime + 1) {
        if (text[kDateTime] != 'Z') return std::nullopt;
    } else {
        const char sign = text[kDateTime];
        int64_t offHours, offMinutes;
        if ((sign != '+' && sign != '-') || text[kDateTime + 3] != ':' || !Digits(text, kDateTime + 1, 2, offHours) ||
            !Digits(text, kDateTime + 4, 2, offMinutes) || offMinutes > 59 || offHours * 60 + offMinutes > 14 * 60)
            return std::nullopt;
        offsetMinutes = (sign == '-' ? -1 : 1) * (offHours * 60 + offMinutes);
    }
    const int64_t localSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Seven fractional digits are already ticks and are added as they are.
    const int64_t utcTicks = (localSeconds - offsetMinutes * 60) * kTicksPerSecond.count() + fraction;
    return LocalDateTime{Ticks{utcTicks}, static_cast<int32_t>(offsetMinutes)};
}

LocalDateTime SystemLocalClock::Now() const {
    const auto now = std::chrono::system_clock::now();
    const Ticks sinceEpoch = std::chrono::duration_cast<Ticks>(now.time_since_epoch());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    int32_t offsetMinutes = 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving; if the conversion fails
    // the offset stays 0.
    if (localtime_r(&seconds, &local)) offsetMinutes = static_cast<int32_t>(local.tm_gmtoff / 60);
    return {sinceEpoch, offsetMinutes};
}

}  // namespace game
