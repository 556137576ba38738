// The menu pays each calendar day by its own rule and applies the stored
// quality the way the renderer counts it.
#include <gtest/gtest.h>

#include "game/core/DatabaseManager.h"
#include "game/core/Data_Container.h"
#include "game/frontend/MainMenu.h"
#include "tests/game/frontend/menu_fixture.h"

namespace cb::test {

using MainMenuTest = MenuTest;

TEST_F(MainMenuTest, EachCalendarDayPaysItsReward) {
    struct Case {
        int day, reward, coinsAfter;
        int unlocks;  // the bus unlocked, 0 for none
    };
    PlayerPrefs::setInt("Vehicle1", 1);
    PlayerPrefs::setInt("Vehicle2", 1);
    const Case cases[] = {{1, 5000, 5000, 0}, {2, 10000, 15000, 0}, {3, 0, 15000, 3}, {4, 20000, 35000, 0},
                          {5, 25000, 60000, 0}, {6, 0, 60000, 4}, {7, 30000, 90000, 0}, {6, 0, 90000, 0},
                          {8, 99, 90000, 0}, {0, 99, 90000, 0}};
    for (const Case& c : cases) {
        MainMenu::PayDailyReward({c.day, c.reward});
        EXPECT_EQ(Data_Container::Instance()->Coins(), c.coinsAfter) << "day " << c.day;
        if (c.unlocks) {
            EXPECT_EQ(DatabaseManager::GetVehicleUnlocked(c.unlocks), 1) << "day " << c.day;
        }
    }
    // Bus 0 is always owned and never counts as a reward.
    EXPECT_FALSE(PlayerPrefs::hasKey("Vehicle0"));
}

TEST_F(MainMenuTest, TheStoredQualityIsAppliedOneBelowItsNumber) {
    // First start: the defaults are written and the lowest level is drawn.
    EXPECT_EQ(PlayerPrefs::getInt("QualityLevel"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("Controls"), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("Sound"), 1.0f);
    EXPECT_EQ(Application::qualityLevel(), 0);
    EXPECT_TRUE(shown("Low"));
    EXPECT_FALSE(shown("Medium"));
}

}  // namespace cb::test
