// The level grid: each button's state from the store's furthest open level,
// the pop-in and the content animation, choosing a level, and stored values
// the grid cannot show.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/ui_input.h"
#include "game/frontend/LevelSelection.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace cb::test {
namespace {
const std::string kLevelPanel = "Canvas/LevelSelectionPanel";
// The strings are built in order of definition within this file, so kGrid has to stay below
// kLevelPanel.
const std::string kGrid = kLevelPanel + "/Content/Frame/Grid";
std::string button(int b) { return cat(kGrid, "/Level", b); }
}  // namespace

// The helpers look each object up by path again on every call, so they still work after a test
// loads the scene a second time.
class LevelSelectionTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        load("levels_Grid");
    }
    LevelSelection& grid() { return *find<LevelSelection>(kLevelPanel); }
    // The grid picks up the stored level when its panel is shown, so the value is written first
    // and the panel is switched off before on; on a panel already active, setActive(true) alone
    // would not be a new showing.
    void showGrid(int unlocked) {
        PlayerPrefs::setInt("LevelsUnlocked", unlocked);
        object(kLevelPanel)->setActive(false);
        object(kLevelPanel)->setActive(true);
    }
    std::string label(int b) { return find<Text>(button(b) + "/Label")->text; }
    const Sprite* image(int b) { return find<Image>(button(b))->sprite.get(); }
    bool playable(int b) { return find<Button>(button(b))->interactable; }
    bool lockShown(int b) { return shown(button(b) + "/Lock"); }
};

TEST_F(LevelSelectionTest, EachButtonShowsCompletedPlayOrLockedFromTheStore) {
    struct Case {
        int unlocked;
        int playAt;
    };
    // With 5 stored, levels 0 to 4 are completed, 5 is the one to play and 6 to 19 are locked. At
    // 0 nothing is completed yet; at 19 nothing stays locked.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{19, 19}}) {
        load("levels_Grid");  // the lock icons are only ever shown, so each case starts afresh
        showGrid(c.unlocked);
        for (int b = 0; b < 20; ++b) {
            SCOPED_TRACE(cat("U = ", c.unlocked, ", level ", b));
            if (b < c.playAt) {
                EXPECT_EQ(label(b), "COMPLETED");
                EXPECT_EQ(image(b), grid().played.get());
            } else if (b == c.playAt) {
                EXPECT_EQ(label(b), "PLAY");
                EXPECT_EQ(image(b), grid().unlocked.get());
            } else {
                EXPECT_EQ(label(b), "LOCKED");
                EXPECT_EQ(image(b), grid().locked.get());
            }
            EXPECT_EQ(playable(b), b <= c.playAt);
            EXPECT_EQ(lockShown(b), b > c.playAt);
        }
    }
}

TEST_F(LevelSelectionTest, ChoosingALevelWritesItThenShowsTheLoadingPanel) {
    showGrid(5);
    const int clicks = heard("click");
    // UiInput::click returns an empty string for a press that went through and some text for one
    // that did not.
    EXPECT_NE(UiInput::click(button(6)), "");  // locked: the press is refused
    EXPECT_FALSE(shown("Canvas/LoadingPanel"));
    ASSERT_EQ(UiInput::click(button(3)), "");
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 3);
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));
    frames(1);
    // The refused press on level 6 makes no click sound, so only the press on level 3 adds to the
    // count.
    EXPECT_EQ(heard("click"), clicks + 1);

    ASSERT_EQ(UiInput::click(kLevelPanel + "/BackButton"), "");
    EXPECT_FALSE(shown(kLevelPanel));
    EXPECT_TRUE(shown("Canvas/VehicleSelectionPanel"));
}

TEST_F(LevelSelectionTest, TheButtonsPopInAndSettleAtNineTenths) {
    showGrid(0);
    float largest = 0, first = -1;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const float s = object(button(7))->transform()->localScale().x;
        // -1 marks that no sample is taken yet; the 0 of the first frame replaces it and later
        // frames leave it alone.
        if (first < 0) first = s;
        largest = std::max(largest, s);
        EXPECT_EQ(object(button(0))->transform()->localScale(), object(button(7))->transform()->localScale());
    }
    EXPECT_FLOAT_EQ(first, 0.0f);
    EXPECT_NEAR(largest, 1.2f, 1e-5f);
    EXPECT_NEAR(object(button(7))->transform()->localScale().x, 0.9f, 1e-5f);
    // The check above allows the small drift and this one demands it: code that snapped the final
    // scale to 0.9 would fail here.
    EXPECT_NE(object(button(7))->transform()->localScale().x, 0.9f);  // 0.9000001 by accumulation, as authored
}

TEST_F(LevelSelectionTest, TheContentAnimatesForThreeSecondsOnEveryShowing) {
    auto* intro = find<Animator>(kGrid + "/Intro");
    showGrid(0);
    EXPECT_TRUE(intro->enabled());
    // 2.9 s and then 3.1 s bracket the three seconds, leaving 0.1 s on each side for frame
    // rounding.
    seconds(2.9f);
    EXPECT_TRUE(intro->enabled());
    seconds(0.2f);
    EXPECT_FALSE(intro->enabled());
}

TEST_F(LevelSelectionTest, StoredLevelsOutsideTheGridAreReportedOnceAndShownWithinIt) {
    Log::clear();
    showGrid(25);  // an edited save
    // The same bad value shown twice must give one report, while the -3 below is a new value and
    // gets its own.
    showGrid(25);
    EXPECT_EQ(Log::count("the stored LevelsUnlocked 25 is outside 0 to 19; the grid shows 19", LogLevel::Error), 1u);
    EXPECT_EQ(label(19), "PLAY");
    EXPECT_EQ(label(18), "COMPLETED");
    EXPECT_EQ(PlayerPrefs::getInt("LevelsUnlocked"), 25);  // reported, not rewritten

    showGrid(-3);
    EXPECT_EQ(Log::count("the stored LevelsUnlocked -3 is outside 0 to 19; the grid shows 0", LogLevel::Error), 1u);
    EXPECT_EQ(label(0), "PLAY");

    // A level past the grid, from a binding or a call, changes nothing.
    PlayerPrefs::setInt("CurrentLevel", 2);
    grid().SelectLevel(20);
    grid().SelectLevel(-1);
    // The message is counted by its shared beginning, so the calls with 20 and -1 make two.
    EXPECT_EQ(Log::count("LevelSelection: there is no level ", LogLevel::Error), 2u);
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 2);
    EXPECT_FALSE(shown("Canvas/LoadingPanel"));
    grid().SelectLevel(0);  // and the grid still works
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 0);
}

}  // namespace cb::test
