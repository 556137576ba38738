// The 7-day calendar on a clock the test sets: one claim per local day, a
// missed day that keeps the streak, the wrap after day 7, damaged records.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/player_prefs.h"
#include "packages/daily_rewards/daily_rewards.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class DailyRewardsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto c = std::make_unique<ManualClock>(0, 2 * 3600);  // a time zone two hours east of UTC
        clock = c.get();
        engine().setClock(std::move(c));
        at(2026, 3, 10, 9);
        GameObject* go = engine().createObject("Daily");
        rewards = go->addComponent<DailyRewards>();
        rewards->rewards = {100, 200, 300, 400, 500, 600, 700};
        rewards->addClaimListener([this](const DailyRewardClaim& c) { claims.push_back(c); });
    }
    void at(int y, int m, int d, int hour, int minute = 0) { clock->setLocal({y, m, d, hour, minute, 0}); }
    std::vector<int> days() const {
        std::vector<int> out;
        for (const auto& c : claims) out.push_back(c.day);
        return out;
    }

    ManualClock* clock = nullptr;
    DailyRewards* rewards = nullptr;
    std::vector<DailyRewardClaim> claims;
};

TEST_F(DailyRewardsTest, OneClaimPerLocalDayWithTheDayAndItsReward) {
    EXPECT_TRUE(rewards->canClaim());
    EXPECT_EQ(rewards->nextDay(), 1);
    rewards->claim();
    rewards->claim();  // the same day again pays nothing
    at(2026, 3, 10, 23, 59);
    rewards->claim();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].day, 1);
    EXPECT_EQ(claims[0].reward, 100);
    EXPECT_FALSE(rewards->canClaim());
    // Local midnight, not UTC midnight, opens the next day: 00:30 local is
    // still the previous day in UTC.
    at(2026, 3, 11, 0, 30);
    EXPECT_TRUE(rewards->canClaim());
    rewards->claim();
    EXPECT_EQ(days(), (std::vector<int>{1, 2}));
    EXPECT_EQ(claims[1].reward, 200);
    EXPECT_EQ(PlayerPrefs::getInt("DailyRewardDay"), 2);
    EXPECT_EQ(PlayerPrefs::getInt("DailyRewardDate"), 20260311);
}

TEST_F(DailyRewardsTest, AMissedDayKeepsTheStreakAndDaySevenWrapsToDayOne) {
    int d = 1;
    for (int i = 0; i < 3; ++i) {
        at(2026, 3, d++, 12);
        rewards->claim();
    }
    d += 4;  // four days away: the next claim is still day 4
    for (int i = 0; i < 6; ++i) {
        at(2026, 3, d++, 12);
        rewards->claim();
    }
    EXPECT_EQ(days(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
    EXPECT_EQ(claims[6].reward, 700);
    EXPECT_EQ(claims[7].reward, 100);
}

TEST_F(DailyRewardsTest, AClockSetBackBeforeTheLastClaimGivesNothingUntilThatDayHasPassed) {
    at(2026, 3, 20, 12);
    rewards->claim();
    at(2026, 3, 18, 12);
    EXPECT_FALSE(rewards->canClaim());
    rewards->claim();
    at(2026, 3, 21, 8);
    rewards->claim();
    EXPECT_EQ(days(), (std::vector<int>{1, 2}));
}

TEST_F(DailyRewardsTest, TheButtonAndLabelFollowTheCalendar) {
    GameObject* b = engine().createObject("Claim");
    Button* button = b->addComponent<Button>();
    Text* label = engine().createObject("Label")->addComponent<Text>();
    rewards->claimButton = button;
    rewards->dayText = label;
    frames(1);  // Start binds the button
    rewards->refresh();
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(label->text, "Day 1");
    EXPECT_TRUE(button->press());
    EXPECT_EQ(days(), (std::vector<int>{1}));
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(label->text, "Day 2");
}

// A damaged record is reported once, read as its safe value and written back
// as it, and the calendar keeps working.
struct DamagedRecord {
    const char* what;
    void (*damage)();
    int nextDay;
    bool claimable;
};

class DamagedRecordTest : public DailyRewardsTest, public ::testing::WithParamInterface<DamagedRecord> {};

TEST_P(DamagedRecordTest, IsReportedOnceAndFallsBack) {
    PlayerPrefs::setInt("DailyRewardDay", 3);
    PlayerPrefs::setInt("DailyRewardDate", 20260310);
    GetParam().damage();
    Log::clear();
    EXPECT_EQ(rewards->nextDay(), GetParam().nextDay);
    EXPECT_EQ(rewards->canClaim(), GetParam().claimable);
    EXPECT_EQ(rewards->nextDay(), GetParam().nextDay);
    EXPECT_EQ(Log::count("daily rewards: the saved", LogLevel::Error), 1u) << GetParam().what;
    rewards->claim();
    at(2026, 3, 11, 9);
    rewards->claim();
    EXPECT_FALSE(claims.empty());
    EXPECT_EQ(Log::count("daily rewards: the saved", LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(DamagedRecord{"DayBeyondSeven", [] { PlayerPrefs::setInt("DailyRewardDay", 12); }, 1, false},
                      DamagedRecord{"NegativeDay", [] { PlayerPrefs::setInt("DailyRewardDay", -3); }, 1, false},
                      DamagedRecord{"DayAsText", [] { PlayerPrefs::setString("DailyRewardDay", "x"); }, 1, false},
                      DamagedRecord{"NoSuchDate", [] { PlayerPrefs::setInt("DailyRewardDate", 20260231); }, 4, true},
                      DamagedRecord{"DateAsAFloat", [] { PlayerPrefs::setFloat("DailyRewardDate", 2.5f); }, 4,
                                    true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace cb::test
