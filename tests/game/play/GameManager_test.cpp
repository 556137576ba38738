// Level start: which template and city load, the intro's timing, the typed
// objective and the per-frame read-outs.
#include <gtest/gtest.h>

#include "engine/core/player_prefs.h"
#include "game/cameras/CameraFly.h"
#include "packages/vehicle/vehicle_input.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

// The bus, route line, minimap camera and wallet reach the controller only
// through LevelRun; once the controller is gone their reports reach nobody.
TEST_F(GameFlowTest, TheRunIsReachableFromBelowOnlyWhileItsControllerLives) {
    startRun(0, 0);
    EXPECT_EQ(LevelRun::current(), static_cast<LevelRun*>(&gm()));
    // Loading the menu in Single mode removes the gameplay scene and its controller, which must
    // clear both the instance and the current run.
    load("MainMenu");
    EXPECT_FALSE(GameManager::instance);
    EXPECT_EQ(LevelRun::current(), nullptr);
    // Each report is sent with no controller to receive it. Handlers still connected to the
    // destroyed one would run on a dead object here, and the two frames give any work they started
    // a chance to show.
    LevelRun::waterEntered.emit();
    LevelRun::busPointReached.emit();
    LevelRun::tripleCoinsEarned.emit();
    LevelRun::skipLevelEarned.emit();
    frames(2);
    EXPECT_FALSE(GameManager::instance);
}

TEST_F(GameFlowTest, CareerLoadsTheChosenTemplateAndItsCity) {
    // Stored levels count from 0 while templates and the label count from 1, so index 2 is Level3
    // and "LEVEL NO 3".
    startRun(0, 2);
    EXPECT_EQ(gm().levelObj->name, "Level3");
    EXPECT_TRUE(engine().sceneByName("City_2"));  // its EnvNo
    // 360 frames at 60 a second are the six seconds of the intro, after which the objective panel
    // is up and StartGame can be pressed.
    frames(360);
    gm().StartGame();
    EXPECT_EQ(text("Canvas/GameplayPanel/LevelNo")->text, "LEVEL NO 3");
}

TEST_F(GameFlowTest, TimeModeLoadsItsTemplateWhateverTheStoredLevel) {
    // Mode 1 is time mode. The stored level 2 would pick Level3 in career and must have no effect
    // here.
    startRun(1, 2);
    EXPECT_EQ(gm().levelObj->name, "TimeMode");
    frames(360);
    gm().StartGame();
    EXPECT_EQ(text("Canvas/GameplayPanel/LevelNo")->text, "Time Mode");
}

TEST_F(GameFlowTest, StoredNumbersOutsideTheTablesFallBackToTheFirst) {
    // Valid levels are 0 to 19 and valid buses 0 to 4, so 27 and 5 both fall back to index 0. The
    // vehicle message is counted to show that it is logged once, not again at each use of the
    // number.
    startRun(0, 27, 5);
    EXPECT_EQ(gm().levelObj->name, "Level1");
    EXPECT_EQ(gm().vehicleObj->name, "Bus1");
    EXPECT_TRUE(Log::contains("stored level 27 is outside the 20 career levels", LogLevel::Error));
    EXPECT_EQ(Log::count("stored vehicle 5 is outside the 5 buses; driving bus 0", LogLevel::Error), 1u);
}

TEST_F(GameFlowTest, AnUnknownModeCreatesNoLevel) {
    // Only 0 (career) and 1 (time mode) are known. Any other number must leave both level and bus
    // empty and log an error, not fall back to a mode.
    PlayerPrefs::setInt("Mode", 2);
    load("GamePlay");
    seconds(6);
    EXPECT_FALSE(gm().levelObj);
    EXPECT_FALSE(gm().vehicleObj);
    EXPECT_TRUE(Log::contains("mode 2 is neither career", LogLevel::Error));
}

TEST_F(GameFlowTest, NoBusAndNoSpeedReadOutUntilTheCityIsIn) {
    PlayerPrefs::setInt("Mode", 0);
    load("GamePlay");
    Text* kmh = text("Canvas/GameplayPanel/KmhSpeed");
    // A marker the game would never write: if it survives, the per-frame read-out has not run at
    // all, which a "0" could not prove.
    kmh->text = "untouched";
    seconds(4);
    EXPECT_FALSE(gm().IsEnvLoaded);
    EXPECT_FALSE(gm().vehicleObj);
    EXPECT_EQ(kmh->text, "untouched");
}

TEST_F(GameFlowTest, TheObjectivePanelAppearsSixSecondsAfterTheBus) {
    startRun(0, 0);
    int n = 0;
    // The limit of 600 frames makes a panel that never opens fail the count below instead of
    // looping forever.
    for (; n < 600 && !engine().findByPath("Canvas/ObjectivePanel")->activeSelf(); ++n) frames(1);
    EXPECT_EQ(n, 360);
    EXPECT_TRUE(gm().cameraFly->enabled());
}

TEST_F(GameFlowTest, TheObjectiveTypesACharacterEverySecondFrame) {
    startRun(0, 0);  // the typewriter began with the bus: half a second, then letters
    Text* t = text("Canvas/ObjectivePanel/WriteText");
    const std::string objective = gm()._levelInfoCarrier->objective;
    // The half-second wait is 30 frames: after 20 nothing is typed, after 32 the first letter is
    // out.
    frames(20);
    EXPECT_EQ(t->text, "");
    frames(12);
    const std::size_t before = t->text.size();
    EXPECT_GT(before, 0u);
    frames(20);
    // 20 frames at one letter every second frame add 10. Comparing with the earlier length keeps
    // the check free of which frame the first letter fell on.
    EXPECT_EQ(t->text.size(), before + 10);
    gm().StartGame();  // stops it with the text half written
    frames(20);
    EXPECT_EQ(t->text.size(), before + 10);
    EXPECT_LT(t->text.size(), objective.size());
    EXPECT_EQ(objective.substr(0, t->text.size()), t->text);
}

TEST_F(GameFlowTest, TheSpeedReadOutIsFiveTimesTheBusSpeedRounded) {
    startRun(0, 0);
    auto* v = gm().vehicleObj->getComponent<VehicleController>();
    VehicleControls full;
    full.throttle = 1;
    gm().vehicleInput->drive(full);
    frames(60);
    const float speed = v->speed();
    frames(1);
    const int shown = std::stoi(text("Canvas/GameplayPanel/KmhSpeed")->text);
    // Rounding to a whole number moves the value by at most 0.5, and the extra 0.01 covers float
    // error. The speed check below rules out a standing bus, for which 0 would match trivially.
    EXPECT_NEAR(shown, std::abs(v->speed()) * 5.0f, 0.51f);
    EXPECT_GT(speed, 1.0f);
}

TEST_F(GameFlowTest, TheSkyTurnsAndTheWaterScrollsWithGameTime) {
    startRun(0, 0);
    seconds(2);
    // The sky turns by one unit per second of game time. The water offset grows by 0.03 per second
    // on both axes, so 10 seconds give 0.3.
    EXPECT_NEAR(gm().skyMaterial->getFloat("_Rotation"), Time::time(), 1e-3);
    const Vec2 off = gm().waterMat[0]->getTextureOffset("_MainTex");
    EXPECT_NEAR(off.x, static_cast<float>(Time::time()) * 0.03f, 1e-3);
    EXPECT_EQ(off.x, off.y);
}

}  // namespace cb::test
