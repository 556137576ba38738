// Completion and failure: the unlock rule, the counters, the game-over guard,
// leaving the level, the rewarded bonus and skip.
#include <gtest/gtest.h>

#include "engine/core/player_prefs.h"
#include "game/core/Data_Container.h"
#include "game/core/SceneLoader.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

TEST_F(GameFlowTest, TheUnlockRuleOpensOnlyTheNextLevel) {
    struct Case {
        int unlocked, level, after;
    };
    // Finishing the newest level opens one more (5 at 5 gives 6), and replaying an older one
    // changes nothing (3 at 5 stays 5). Level 19 is the last index of the twenty, so 19 stays 19
    // while 18 still steps to 19.
    for (const Case c : {Case{5, 5, 6}, Case{5, 3, 5}, Case{19, 19, 19}, Case{18, 18, 19}, Case{0, 0, 1}}) {
        restart(defaultConfig());
        PlayerPrefs::setInt("LevelsUnlocked", c.unlocked);
        startRun(0, 0);
        // Set after the start, so each case plays level 0's data while the unlock rule sees the
        // number under test.
        gm().currentLevel = c.level;
        gm().MissionComplete();
        EXPECT_EQ(PlayerPrefs::getInt("LevelsUnlocked"), c.after) << c.unlocked << " " << c.level;
    }
}

TEST_F(GameFlowTest, CountersStepToTheirTotals) {
    struct Case {
        int reward;
        std::vector<std::string> firstShown;
        std::size_t steps;
    };
    // From 50 up the step is the reward divided by 50 and rounded down: 1000 / 50 = 20 in 50
    // steps, and 1234 / 50 = 24. A reward of 30 counts by 1 and needs 30 steps.
    for (const Case& c : {Case{30, {"1", "2", "3"}, 30}, Case{1000, {"20", "40", "60"}, 50}, Case{1234, {"24", "48"}, 50}}) {
        restart(defaultConfig());
        startRun(0, 0);
        gm()._levelInfoCarrier->levelReward = c.reward;
        gm().MissionComplete();
        Text* t = text("Canvas/MissionCompletePanel/LevelCompleteRewardText");
        // Emptied so that text left in the label by the scene is not recorded as the first step.
        t->text = "";
        std::vector<std::string> shown;
        for (int n = 0; n < 60 * 12; ++n) {
            frames(1);
            // A value stays on screen for several frames, so it is stored only when it differs
            // from the last one. The list then holds one entry per step.
            if (!t->text.empty() && (shown.empty() || shown.back() != t->text)) shown.push_back(t->text);
        }
        ASSERT_GE(shown.size(), c.firstShown.size());
        EXPECT_TRUE(std::equal(c.firstShown.begin(), c.firstShown.end(), shown.begin())) << c.reward;
        EXPECT_EQ(shown.back(), std::to_string(c.reward));
        // 1234: the last step shows 1200, then the total.
        EXPECT_EQ(shown.size(), c.steps + (c.reward == 1234 ? 1 : 0)) << c.reward;
    }
}

TEST_F(GameFlowTest, ABalanceOfNothingCountsNothingAndShowsZero) {
    // Reward and balance are both zero here, so there is no step to count by, yet the label must
    // still end up with a number.
    startRun(0, 0);
    gm()._levelInfoCarrier->levelReward = 0;
    gm().MissionComplete();
    seconds(12);
    EXPECT_EQ(text("Canvas/MissionCompletePanel/CoinsTextGameComplete")->text, "0");
}

TEST_F(GameFlowTest, TheFirstEndOfARunWins) {
    startRun(0, 0);
    gm().MissionComplete();
    gm().MissionFail(0);
    // The end panels open after a delay. Nine seconds is long enough for the losing call's panel
    // to have appeared too, had it been accepted.
    seconds(9);
    EXPECT_TRUE(engine().findByPath("Canvas/MissionCompletePanel")->activeSelf());
    EXPECT_FALSE(engine().findByPath("Canvas/MissionFailPanel")->activeSelf());

    restart(defaultConfig());
    startRun(0, 0);
    gm().MissionFail(1);
    gm().MissionComplete();
    seconds(9);
    EXPECT_TRUE(engine().findByPath("Canvas/MissionFailPanel")->activeSelf());
    EXPECT_EQ(text("Canvas/MissionFailPanel/FailReasonText")->text, "Time's Up");
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 0);  // nothing paid
}

TEST_F(GameFlowTest, NextGoesToTheNextLevelOrTheMenu) {
    startRun(0, 1);
    gm().Next();
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 2);
    auto* loader = find<SceneLoader>("Canvas/LoadingPanel");
    EXPECT_EQ(loader->sceneName_s, "GamePlay");
    // Had the second press counted, the stored level would be 3.
    gm().Next();  // a second press while the panel loads changes nothing
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 2);

    restart(defaultConfig());
    startRun(0, 19);  // the last of the twenty levels
    gm().Next();
    EXPECT_EQ(find<SceneLoader>("Canvas/LoadingPanel")->sceneName_s, "MainMenu");
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 19);

    restart(defaultConfig());
    startRun(1, 0);
    // Next must restore the time scale itself, because leaving from a paused game would otherwise
    // carry the stopped clock along. Mode 1 has no following level and returns to the menu.
    Time::setTimeScale(0);
    gm().Next();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(find<SceneLoader>("Canvas/LoadingPanel")->sceneName_s, "MainMenu");
}

TEST_F(GameFlowTest, TheBonusVideoPaysTheRewardOnceMoreAndDisablesItsButton) {
    PlayerPrefs::setInt("Coins", 50);
    startRun(0, 0);
    gm()._levelInfoCarrier->levelReward = 200;
    gm().MissionComplete();
    seconds(10);
    gm().WatchVideoFor3xCoins();
    EXPECT_EQ(Data_Container::currentRewardedAdId, 1);
    seconds(4);
    // 50 at the start, 200 for completing and 200 again for the video make 450. The reward label
    // shows only this run's share, 400.
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 450);
    EXPECT_EQ(text("Canvas/MissionCompletePanel/LevelCompleteRewardText")->text, "400");
    EXPECT_FALSE(gm().tripleRewardButton->interactable);
}

TEST_F(GameFlowTest, TheSkipRewardOpensAndLoadsTheNextLevelButNotPast19) {
    PlayerPrefs::setInt("LevelsUnlocked", 19);
    startRun(0, 0);
    // At the last index neither the unlock count nor the level moves, but GamePlay is still loaded
    // again.
    gm().currentLevel = 19;
    gm().RewardSkipLevel();
    EXPECT_EQ(PlayerPrefs::getInt("LevelsUnlocked"), 19);
    EXPECT_EQ(gm().currentLevel, 19);
    EXPECT_EQ(find<SceneLoader>("Canvas/LoadingPanel")->sceneName_s, "GamePlay");

    restart(defaultConfig());
    PlayerPrefs::setInt("LevelsUnlocked", 1);
    startRun(0, 1);
    // Id 2 marks the skip reward, where the bonus video uses 1. The wallet reads it when the video
    // ends to decide which reward to report to the run.
    Data_Container::currentRewardedAdId = 2;
    Data_Container::Instance()->RewardedAdWatched();
    EXPECT_EQ(PlayerPrefs::getInt("LevelsUnlocked"), 2);
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 2);
}

}  // namespace cb::test
