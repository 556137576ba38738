#pragma once
// The 7-day reward calendar: one claim per local calendar day. A missed day
// does not reset the streak (the next claim is simply the next day); after
// day 7 the calendar starts again at day 1.
//
// Progress is two ints in the save store: <key>Day, the calendar day (1..7)
// last claimed, 0 before the first claim; <key>Date, the local date of that
// claim as yyyymmdd.
#include <cstdint>
#include <string>

namespace cb {

class DailyRewardCalendar {
public:
    static constexpr int kDays = 7;

    explicit DailyRewardCalendar(std::string saveKey) : key_(std::move(saveKey)) {}

    // The calendar day (1..7) the next claim pays.
    int nextDay();
    // True when nothing was claimed yet on the local date `today` (days since
    // 1970-01-01) or on a later date. A clock set back before the last claim
    // gives no claim until that date has passed again.
    bool canClaim(std::int64_t today);
    // Records the claim for `today` and returns the day it paid (1..7), or 0
    // when today was already claimed.
    int claim(std::int64_t today);

    const std::string& dayKey() const { return dayKey_; }
    const std::string& dateKey() const { return dateKey_; }

private:
    // The stored record, checked; a damaged value is reported once, written
    // back as its safe value and read as that.
    int lastDay();
    std::int64_t lastDate();  // days since 1970-01-01; INT64_MIN when never claimed

    std::string key_;
    std::string dayKey_ = key_ + "Day";
    std::string dateKey_ = key_ + "Date";
};

}  // namespace cb
