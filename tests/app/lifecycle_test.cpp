/*
 * Drives the app's lifecycle calls against a running game. One test follows a pause through the
 * panels and the time scale, the other follows store changes through commits and a restart. Each
 * step starts from the state the one before it left, so their order matters.
 */
#include "app/lifecycle.h"

#include "engine/core/time.h"
#include "engine/ui/ui_input.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {
namespace {

using LifecycleTest = GameFlowTest;

TEST_F(LifecycleTest, LosingFocusPausesOnlyARunningLevel) {
    startRun(0, 0);
    // The intro's objective panel is up: nothing to pause yet.
    onFocusLost(engine());
    EXPECT_FALSE(find<Transform>("Canvas/PausePanel")->gameObject()->activeSelf());
    // Steps one frame at a time and stops as soon as the panel shows; 900 frames is the upper
    // limit.
    for (int i = 0; i < 900 && !engine().findByPath("Canvas/ObjectivePanel")->activeInHierarchy(); ++i) frames(1);
    ASSERT_EQ(UiInput::click("Canvas/ObjectivePanel/StartButton"), "");
    frames(2);
    // Time must be running here, or the zero checked after the next focus loss would prove
    // nothing.
    ASSERT_GT(engine().time().timeScale, 0);

    onFocusLost(engine());
    EXPECT_TRUE(engine().findByPath("Canvas/PausePanel")->activeInHierarchy());
    EXPECT_FALSE(engine().findByPath("Canvas/GameplayPanel")->activeInHierarchy());
    EXPECT_EQ(engine().time().timeScale, 0);
    // Already paused: a second loss changes nothing.
    EXPECT_FALSE(pauseRunningLevel(engine()));
    ASSERT_EQ(UiInput::click("Canvas/PausePanel/ResumeButton"), "");
    EXPECT_EQ(engine().time().timeScale, 1);
    // Escape pauses, and a second Escape goes back to driving.
    onBack(engine());
    EXPECT_TRUE(engine().findByPath("Canvas/PausePanel")->activeInHierarchy());
    onBack(engine());
    EXPECT_FALSE(engine().findByPath("Canvas/PausePanel")->activeInHierarchy());
    EXPECT_EQ(engine().time().timeScale, 1);
}

TEST_F(LifecycleTest, BackgroundAndCloseCommitTheStore) {
    EngineConfig cfg = defaultConfig();
    cfg.saveDir = tempDir().string();
    restart(cfg);
    ASSERT_TRUE(engine().store().persistent());
    engine().store().setInt("Coins", 7);
    // Shows there is something to commit, so the zero after onBackground() means something.
    ASSERT_GT(engine().store().pendingChanges(), 0u);
    onBackground(engine());
    EXPECT_EQ(engine().store().pendingChanges(), 0u);
    engine().store().setInt("Coins", 8);
    onClose(engine());
    EXPECT_EQ(engine().store().pendingChanges(), 0u);
    EXPECT_TRUE(engine().app().quitRequested);
    // Reopens the same saveDir: 8 rather than 7 shows that the commit on close was kept, not just
    // the earlier one.
    restart(cfg);
    EXPECT_EQ(engine().store().getInt("Coins"), 8);
}

}  // namespace
}  // namespace cb::test
