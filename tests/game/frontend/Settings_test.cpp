// The settings store each choice and apply it where it acts.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/game/frontend/menu_fixture.h"

namespace cb::test {

using SettingsTest = MenuTest;

// The counter runs from 1 to 3 and the renderer's level is one less. Starting at 1, the decrease
// has no room, and two of the four increases fall past the top, yet the counter stays at 3 and the
// renderer at 2.
TEST_F(SettingsTest, QualityStepsStopAtTheEndsAndStillApply) {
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

// The steering mode and the volume are read back right after each call, with no frame in between,
// so a setter that waited for the next update would fail here.
TEST_F(SettingsTest, SteeringAndSoundActAtOnce) {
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

}  // namespace cb::test
