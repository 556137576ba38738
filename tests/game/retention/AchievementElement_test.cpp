// The achievements list in the menu: rows built into the manager's grid, the
// claim button offered for an unlocked, unclaimed achievement, a claim that
// pays once.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/player_prefs.h"
#include "game/core/Data_Container.h"
#include "game/retention/AchievementElement.h"
#include "game/retention/AchievementsManager.h"
#include "packages/achievements/achievements_list.h"
#include "packages/achievements/achievements_service.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

// Drives the achievements panel of the retention_Menu scene as a player would, then checks the
// rows, the saved flags and the coins. Opening the list builds new rows from the flags in
// PlayerPrefs, so tests set flags or play first and call openList afterwards. Since each opening
// replaces the rows, a row pointer taken earlier must be fetched again. The row helper gives null
// for an id without a row, while claimOffered expects the row to exist.
class AchievementElementTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("retention_Menu");
        frames(1);
    }
    GameObject* panel() { return engine().findByPath("Canvas/AchievementsPanel"); }
    void openList() {
        // The panel may already be active, and switching it on again would then change nothing, so
        // it goes off first to force a rebuild.
        panel()->setActive(false);
        panel()->setActive(true);
        frames(1);  // rows start; last build's rows leave
    }
    AchievementElement* row(int id) {
        GameObject* go = engine().findByPath(cat("Canvas/AchievementsPanel/Grid/Achievement", id));
        return go ? go->getComponent<AchievementElement>() : nullptr;
    }
    bool claimOffered(int id) { return row(id)->claimButton->gameObject()->activeSelf(); }
    int coins() { return Data_Container::Instance()->Coins(); }
};

TEST_F(AchievementElementTest, AnAchievementUnlockedByPlayIsClaimedOnce) {
    openList();
    // Stops here if a row is missing, because the lines below dereference both.
    ASSERT_TRUE(row(3) && row(5));
    EXPECT_EQ(row(3)->header->text, "Three Stops");
    EXPECT_EQ(row(3)->rewardText->text, "700");
    EXPECT_EQ(row(3)->state->text, "0 / 3");
    EXPECT_FALSE(claimOffered(3));

    GameObject* stop = engine().findByPath("Canvas/StopServedPanel");
    for (int i = 0; i < 3; ++i) {  // the stop panel shows three times during play
        stop->setActive(true);
        stop->setActive(false);
    }
    // The unlock is already saved while the list is closed. The rows only show it after the next
    // opening.
    EXPECT_EQ(PlayerPrefs::getInt("isUnlocked3"), 1);
    openList();
    EXPECT_EQ(row(3)->state->text, "Unlocked");
    EXPECT_TRUE(claimOffered(3));
    EXPECT_FALSE(claimOffered(5));

    // Pressing the button runs the claim as the player would, and the 700 coins match the reward
    // text read above.
    EXPECT_TRUE(row(3)->claimButton->press());
    EXPECT_EQ(coins(), 700);
    EXPECT_EQ(PlayerPrefs::getInt("isAchievementClaimed3"), 1);
    EXPECT_FALSE(claimOffered(3));
    row(3)->OnAchivementClaimed();  // a second claim pays nothing
    EXPECT_EQ(coins(), 700);
    openList();
    EXPECT_FALSE(claimOffered(3));
}

TEST_F(AchievementElementTest, ALockedAchievementWithAStaleClaimFlagOffersNothing) {
    // The claim flag alone must not matter while the achievement is locked. The second half turns
    // both flags round, and the button appears.
    PlayerPrefs::setInt("isAchievementClaimed5", 1);
    openList();
    EXPECT_FALSE(claimOffered(5));
    PlayerPrefs::setInt("isUnlocked5", 1);
    PlayerPrefs::setInt("isAchievementClaimed5", 0);
    openList();
    EXPECT_TRUE(claimOffered(5));
}

// A damaged flag is reported once, however often the list opens, and read so
// that nothing is paid twice: a damaged claim as claimed, a damaged unlock as locked.
TEST_F(AchievementElementTest, DamagedFlagsAreReportedOnceAndPayNothing) {
    PlayerPrefs::setInt("isUnlocked3", 1);
    PlayerPrefs::setInt("isAchievementClaimed3", 9);
    // The other form of damage: text stored under a key that is read as a number, where the 9
    // above is a number out of range.
    PlayerPrefs::setString("isUnlocked5", "yes");
    // Empties the log so that the counts at the end cover just the two openings and the direct
    // claim.
    Log::clear();
    openList();
    openList();
    EXPECT_FALSE(claimOffered(3));
    EXPECT_FALSE(claimOffered(5));
    // Called directly because the button is hidden, to show that the claim itself refuses as well
    // and not just the display.
    row(3)->OnAchivementClaimed();
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(Log::count("isAchievementClaimed3' is neither 0 nor 1", LogLevel::Error), 1u);
    EXPECT_EQ(Log::count("isUnlocked5' is neither 0 nor 1", LogLevel::Error), 1u);
}

TEST_F(AchievementElementTest, TheFadeFiresItsTriggerUnlessTheNameIsEmpty) {
    openList();
    AchievementElement* r = row(3);
    Animator* a = r->gameObject()->getComponent<Animator>();
    EXPECT_EQ(a->triggerCount("Fade"), 0);
    r->Fade();
    EXPECT_EQ(a->triggerCount("Fade"), 1);
    // Rows the list asks to fade in fade when they start.
    find<AchievementsList>("Canvas/AchievementsPanel")->fadeRowsIn = true;
    openList();
    EXPECT_EQ(row(5)->gameObject()->getComponent<Animator>()->triggerCount("Fade"), 1);
    // The list was rebuilt, so the old row and animator pointers no longer count.
    r = row(3);
    a = r->gameObject()->getComponent<Animator>();
    EXPECT_EQ(r->animator.get(), a);
    r->animatorTriggerFadeAnimationName.clear();
    r->Fade();
    // The 1 comes from the fade at the row's start. With the trigger name cleared, the extra Fade
    // call leaves it there.
    EXPECT_EQ(a->triggerCount("Fade"), 1);
    EXPECT_TRUE(r->SetAnimationState(true));
    EXPECT_EQ(r->SetAchievementID(9), 9);
    EXPECT_EQ(r->GetAchievementID(), 9);
}

TEST_F(AchievementElementTest, ALaterManagerRemovesOnlyItsComponent) {
    AchievementsManager* first = AchievementsManager::Instance();
    GameObject* extra = engine().createObject("Extra");
    extra->addComponent<AchievementsManager>();
    // Gives the surplus manager a frame to remove itself. The object it sat on must survive, since
    // it may carry other things.
    frames(1);
    EXPECT_EQ(AchievementsManager::Instance(), first);
    EXPECT_EQ(extra->getComponent<AchievementsManager>(), nullptr);
    EXPECT_FALSE(extra->isPendingDestroy());
}

TEST_F(AchievementElementTest, AClaimOfAnIdWithoutDefinitionPaysNothing) {
    Log::clear();
    // Calls the claim callback directly, as no row exists that could offer this id.
    Data_Container::OnAchievementCallBack(42);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(Log::contains("no achievement has the id 42", LogLevel::Error));
}

// The game's own definitions load whole.
TEST(AchievementsData, TheGameDefinitionsLoadWithoutErrors) {
    std::vector<std::string> errors;
    const auto defs = loadAchievementDefinitions("data/config/achievements.json", errors);
    // The message is only evaluated when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(defs.size(), 5u);
}

}  // namespace cb::test
