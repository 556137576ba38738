/*
 * Tracks which reward day comes next and whether today may be claimed, from two integers in
 * PlayerPrefs. claim asks canClaim, then nextDay, then writes both keys; the reads go through
 * lastDay and lastDate, which check and repair the stored values.
 */
#include "packages/daily_rewards/daily_reward_calendar.h"

#include <climits>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"

namespace cb {

namespace {

// Lies outside any real day number, so dates before 1970, which are negative, cannot be mistaken
// for it.
constexpr std::int64_t kNever = INT64_MIN;

// What a damaged key holds, for the report (an int, or text of another kind).
std::string describeStored(const std::string& key) {
    constexpr int kAbsent = INT_MIN;
    if (const int i = PlayerPrefs::getInt(key, kAbsent); i != kAbsent) return std::to_string(i);
    if (const std::string s = PlayerPrefs::getString(key); !s.empty()) return cat("the text '", s, "'");
    return cat("the number ", PlayerPrefs::getFloat(key));
}

}  // namespace

int DailyRewardCalendar::lastDay() {
    if (!PlayerPrefs::hasKey(dayKey_)) return 0;
    const int v = PlayerPrefs::getInt(dayKey_, -1);
    if (v >= 0 && v <= kDays) return v;
    // The message is built before the key is overwritten, so it can still quote the bad value.
    Log::error(cat("daily rewards: the saved day '", dayKey_, "' holds ", describeStored(dayKey_),
                   ", not a day from 0 to 7; the calendar starts again at day 1"));
    PlayerPrefs::setInt(dayKey_, 0);
    return 0;
}

std::int64_t DailyRewardCalendar::lastDate() {
    if (!PlayerPrefs::hasKey(dateKey_)) return kNever;
    const int v = PlayerPrefs::getInt(dateKey_, -1);
    if (v == 0) return kNever;
    // 20240305 splits into year 2024, month 202403 % 100 = 3 and day 5.
    const int y = v / 10000, m = v / 100 % 100, d = v % 100;
    if (v > 0 && isValidDate(y, m, d)) return daysFromCivil(y, m, d);
    Log::error(cat("daily rewards: the saved claim date '", dateKey_, "' holds ", describeStored(dateKey_),
                   ", not a date written yyyymmdd; today's reward can be claimed"));
    PlayerPrefs::setInt(dateKey_, 0);
    return kNever;
}

// 0 gives day 1, 6 gives day 7, and 7 wraps to 0 before the 1 is added, giving day 1 again.
int DailyRewardCalendar::nextDay() { return lastDay() % kDays + 1; }

bool DailyRewardCalendar::canClaim(std::int64_t today) {
    const std::int64_t last = lastDate();
    return last == kNever || today > last;
}

int DailyRewardCalendar::claim(std::int64_t today) {
    if (!canClaim(today)) return 0;
    // Read before dayKey_ is written, since it is worked out from the stored day: with 3 stored,
    // this claim pays and saves 4.
    const int day = nextDay();
    int y = 0, m = 0, d = 0;
    civilFromDays(today, y, m, d);
    PlayerPrefs::setInt(dayKey_, day);
    PlayerPrefs::setInt(dateKey_, y * 10000 + m * 100 + d);
    return day;
}

}  // namespace cb
