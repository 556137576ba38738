#pragma once
// The one source of calendar time (dates for daily rewards, delivery times for
// notifications). Game logic never reads the wall clock itself: the app gives
// the engine a SystemClock, headless runs and tests a ManualClock they set.
#include <cstdint>
#include <string>

namespace cb {

// A date and time of day on the player's local calendar.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool isValidDate(int year, int month, int day);
// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day);
// The calendar date of a day number counted as daysFromCivil counts.
void civilFromDays(std::int64_t days, int& year, int& month, int& day);
// "2026-12-24 14:05:00", for messages.
std::string formatDateTime(const LocalDateTime& t);

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcNow() const = 0;
    virtual LocalDateTime toLocal(std::int64_t utcSeconds) const = 0;
    virtual std::int64_t fromLocal(const LocalDateTime& local) const = 0;

    LocalDateTime localNow() const { return toLocal(utcNow()); }
    // The local calendar day of now, as days since 1970-01-01.
    std::int64_t localDay() const;
};

// The device's clock and time zone.
class SystemClock : public Clock {
public:
    std::int64_t utcNow() const override;
    LocalDateTime toLocal(std::int64_t utcSeconds) const override;
    std::int64_t fromLocal(const LocalDateTime& local) const override;
};

// A clock that stands still until it is set: local time is UTC plus a fixed
// offset, so tests get the same dates on every machine.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t utcSeconds = 1767268800, int utcOffsetSeconds = 0)  // 2026-01-01 12:00
        : utc_(utcSeconds), offset_(utcOffsetSeconds) {}

    void setUtc(std::int64_t utcSeconds) { utc_ = utcSeconds; }
    void setLocal(const LocalDateTime& local) { utc_ = fromLocal(local); }
    void advance(std::int64_t seconds) { utc_ += seconds; }
    void setUtcOffset(int seconds) { offset_ = seconds; }

    std::int64_t utcNow() const override { return utc_; }
    LocalDateTime toLocal(std::int64_t utcSeconds) const override;
    std::int64_t fromLocal(const LocalDateTime& local) const override;

private:
    std::int64_t utc_;
    int offset_;
};

}  // namespace cb
