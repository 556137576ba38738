/*
 * Turns second counts into calendar dates and back with whole-number day arithmetic that needs no
 * time zone data. fromSeconds and toSeconds carry the manual clock's conversions, shifted by its
 * offset; the system clock asks the C library first and falls back on them when that fails.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace cb {

namespace {

// Rounds towards minus infinity where plain division rounds towards zero, so times before 1970
// land on the right day: floorDiv(-1, 86400) is -1, not 0. b must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Counts in years that begin on 1 March, which puts the leap day last, and in eras of 400 years,
// which all have 146097 days. Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306 of
// that year, hence 1 January 1970.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get one added back.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

namespace {

LocalDateTime fromSeconds(std::int64_t s) {
    LocalDateTime t;
    const std::int64_t days = floorDiv(s, 86400);
    const std::int64_t rest = s - days * 86400;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t toSeconds(const LocalDateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace

bool isValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::int64_t daysFromCivil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // The inverse of the month step in civilFromDays: 1 March gives 0 and 1 January gives 306.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string formatDateTime(const LocalDateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::int64_t Clock::localDay() const {
    const LocalDateTime t = localNow();
    return daysFromCivil(t.year, t.month, t.day);
}

std::int64_t SystemClock::utcNow() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::toLocal(std::int64_t utcSeconds) const {
    const std::time_t tt = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    // If the library cannot convert the time, the answer is the UTC date and time.
    if (!localtime_r(&tt, &tm)) return fromSeconds(utcSeconds);
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t SystemClock::fromLocal(const LocalDateTime& local) const {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // let the time zone say whether summer time applies
    const std::time_t tt = std::mktime(&tm);
    // mktime reports failure as -1; the fields are then read as UTC.
    return tt == static_cast<std::time_t>(-1) ? toSeconds(local) : static_cast<std::int64_t>(tt);
}

LocalDateTime ManualClock::toLocal(std::int64_t utcSeconds) const { return fromSeconds(utcSeconds + offset_); }

std::int64_t ManualClock::fromLocal(const LocalDateTime& local) const { return toSeconds(local) - offset_; }

}  // namespace cb
