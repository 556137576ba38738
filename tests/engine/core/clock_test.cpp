// Calendar arithmetic and the clocks behind it.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// The loop runs from late 1967 to about 2189, so it crosses day 0, the leap year 2000 and the
// common year 2100. Its step of 37 days is longer than any month, so each turn lands in a new
// month and the day of the month keeps shifting.
TEST(Clock, DayNumbersRoundTripAcrossLeapYearsAndTheEpoch) {
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(daysFromCivil(1969, 12, 31), -1);
    EXPECT_EQ(daysFromCivil(2024, 3, 1) - daysFromCivil(2024, 2, 28), 2);  // 29 Feb in between
    EXPECT_EQ(daysFromCivil(2100, 3, 1) - daysFromCivil(2100, 2, 28), 1);  // no 29 Feb in 2100
    for (std::int64_t d = -800; d < 80000; d += 37) {
        int y = 0, m = 0, day = 0;
        civilFromDays(d, y, m, day);
        ASSERT_TRUE(isValidDate(y, m, day));
        ASSERT_EQ(daysFromCivil(y, m, day), d);
    }
    EXPECT_FALSE(isValidDate(2026, 2, 29));
    EXPECT_TRUE(isValidDate(2028, 2, 29));
    EXPECT_FALSE(isValidDate(2026, 13, 1));
}

TEST(Clock, AManualClockKeepsItsOffsetBetweenUtcAndLocal) {
    // The clock starts at instant 0, five hours behind UTC. Setting local 23:30 on the 24th puts
    // UTC at 04:30 on the 25th, so a localDay that forgot the offset would already give the 25th.
    ManualClock c(0, -5 * 3600);
    c.setLocal({2026, 12, 24, 23, 30, 0});
    EXPECT_EQ(formatDateTime(c.toLocal(c.utcNow())), "2026-12-24 23:30:00");
    EXPECT_EQ(formatDateTime(c.toLocal(c.utcNow() + 5 * 3600)), "2026-12-25 04:30:00");
    EXPECT_EQ(c.localDay(), daysFromCivil(2026, 12, 24));  // UTC is already the 25th
    c.advance(3600);
    EXPECT_EQ(c.localDay(), daysFromCivil(2026, 12, 25));
}

class ClockEngineTest : public EngineTest {};

TEST_F(ClockEngineTest, AHeadlessEngineStandsAtAFixedDateUntilSet) {
    const std::int64_t t = engine().clock().utcNow();
    frames(120);
    EXPECT_EQ(engine().clock().utcNow(), t);  // frames never move the calendar
    auto manual = std::make_unique<ManualClock>(1000);
    // The engine takes ownership of the clock here.
    engine().setClock(std::move(manual));
    EXPECT_EQ(engine().clock().utcNow(), 1000);
}

}  // namespace cb::test
