// The menu pays each calendar day by its own rule, applies the stored quality
// the way the renderer counts it, and the settings and rating panels act on
// what they name.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/player_prefs.h"
#include "game/core/DatabaseManager.h"
#include "game/core/Data_Container.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/RateUsPannelHandler.h"
#include "game/frontend/Settings.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class MainMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene(R"({"objects": [
          {"name": "Wallet", "components": [{"type": "Data_Container"}]},
          {"name": "Menu", "components": [{"type": "MainMenu"},
            {"type": "Settings", "lowQualityHover": {"ref": "Low"}, "mediumQualityHover": {"ref": "Medium"},
             "highQualityHover": {"ref": "High"}, "buttonsHover": {"ref": "Buttons"}, "tiltHover": {"ref": "Tilt"},
             "steeringHover": {"ref": "Wheel"}}]},
          {"name": "Low"}, {"name": "Medium"}, {"name": "High"}, {"name": "Buttons"}, {"name": "Tilt"}, {"name": "Wheel"},
          {"name": "Rate", "active": false, "components": [{"type": "RateUsPannelHandler",
             "stars": [{"ref": "Rate/S1"}, {"ref": "Rate/S2"}, {"ref": "Rate/S3"}, {"ref": "Rate/S4"}, {"ref": "Rate/S5"}],
             "rateUsButton": {"ref": "Rate/Ok"}, "notNowButton": {"ref": "Rate/No"}, "thanksToRateUsWindow": {"ref": "Rate/Thanks"}}],
           "children": [{"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "S4"}, {"name": "S5"},
                        {"name": "Ok"}, {"name": "No"}, {"name": "Thanks", "active": false}]}
        ]})");
        frames(2);
    }
    Settings& settings() { return *find<Settings>("Menu"); }
    bool shown(const char* path) { return engine().findByPath(path)->activeInHierarchy(); }
};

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

TEST_F(MainMenuTest, QualityStepsStopAtTheEndsAndStillApply) {
    settings().DecreaseQuality();
    EXPECT_EQ(settings().qualityLevel, 1);
    EXPECT_EQ(Application::qualityLevel(), 0);
    EXPECT_TRUE(shown("Low"));
    for (int i = 0; i < 4; ++i) settings().IncreaseQuality();
    EXPECT_EQ(settings().qualityLevel, 3);
    EXPECT_EQ(PlayerPrefs::getInt("QualityLevel"), 3);
    EXPECT_EQ(Application::qualityLevel(), 2);
    EXPECT_TRUE(shown("High"));
    EXPECT_FALSE(shown("Low"));
    // The direct choices leave the step counter where it was.
    settings().SetMediumQuality();
    EXPECT_EQ(settings().qualityLevel, 3);
    EXPECT_EQ(Application::qualityLevel(), 1);
}

TEST_F(MainMenuTest, SteeringAndSoundActAtOnce) {
    settings().SetTiltControl();
    EXPECT_EQ(VehicleController::steeringMode(), SteeringMode::Tilt);
    EXPECT_EQ(PlayerPrefs::getInt("Controls"), 1);
    EXPECT_TRUE(shown("Tilt"));
    EXPECT_FALSE(shown("Buttons"));
    settings().SetSteeringnsControl();
    EXPECT_EQ(VehicleController::steeringMode(), SteeringMode::Wheel);
    settings().SetSound(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("Sound"), 0.3f);
    settings().SetButtonsControl();
}

TEST_F(MainMenuTest, OnlyFourOrFiveStarsGoToTheStorePage) {
    for (int stars : {3, 4}) {
        engine().findByPath("Rate")->setActive(true);
        auto* rate = find<RateUsPannelHandler>("Rate");
        EXPECT_FALSE(shown("Rate/Ok"));
        rate->StarClicked(stars);
        EXPECT_TRUE(shown("Rate/S3"));
        EXPECT_EQ(shown("Rate/S4"), stars >= 4);
        const std::size_t opened = engine().app().openedUrls.size();
        rate->RateUsButtonClicked();
        seconds(1.9f);
        EXPECT_TRUE(shown("Rate/Thanks"));
        seconds(0.2f);
        EXPECT_FALSE(shown("Rate"));
        EXPECT_EQ(engine().app().openedUrls.size(), opened + (stars >= 4 ? 1 : 0));
    }
    EXPECT_EQ(engine().app().openedUrls.back(), "market://details?id=" + Application::identifier());
}

}  // namespace cb::test
