// The save-store facade: defaults, one key per operation, and a second facade
// that gives way to the first.
#include <gtest/gtest.h>

#include "engine/core/player_prefs.h"
#include "game/core/DatabaseManager.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class DatabaseManagerTest : public GameTest {
protected:
    // Loads the facade's scene on first use only. The instance survives later scene loads, so
    // repeated calls in a test return the same object and bring no duplicates.
    DatabaseManager& db() {
        if (!DatabaseManager::instance) load("store_Facade");
        return *DatabaseManager::instance;
    }
};

TEST_F(DatabaseManagerTest, AFreshStoreReadsDefaults) {
    EXPECT_EQ(db().GetLevelsUnlocked(), 0);
    EXPECT_EQ(db().GetCurrentMode(), 0);
    EXPECT_EQ(db().GetPlayerName(), "");
    EXPECT_EQ(db().GetVehicleUnlocked(3), 0);
    EXPECT_EQ(db().GetProfileMade(), 0);
}

TEST_F(DatabaseManagerTest, EveryOperationUsesItsKey) {
    // Pairs a setter call with the key and value it must leave in the store. Reading back through
    // PlayerPrefs rather than the facade's getters catches a setter and getter that agree on a
    // wrong key.
    struct Case {
        std::function<void()> set;
        const char* key;
        int value;
    };
    const Case cases[] = {
        {[&] { db().SetCurrentMode(1); }, "Mode", 1},
        {[&] { db().SetCurrentLevel(4); }, "CurrentLevel", 4},
        {[&] { db().SetLevelsUnlocked(6); }, "LevelsUnlocked", 6},
        {[&] { db().SetCurrentVehicle(2); }, "CurrentVehicle", 2},
        {[&] { db().SetVehicleUnlocked(2); }, "Vehicle2", 1},
        {[&] { db().SetProfileMade(); }, "ProfileMade", 1},
        {[&] { db().SetPlayerPicture(5); }, "PLayerPicture", 5},
        {[&] { db().SetCountryFlag(9); }, "CountryFlag", 9},
        {[&] { db().SetTutorial(); }, "tutorial", 1},
        {[&] { db().SetGenericInt("Any Key", 12); }, "Any Key", 12},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(PlayerPrefs::getInt(c.key), c.value) << c.key;
    }
    EXPECT_EQ(db().GetVehicleUnlocked(2), 1);
    // Vehicle 2 was unlocked above; the number is part of the key, so 12 must still read as
    // locked.
    EXPECT_EQ(db().GetVehicleUnlocked(12), 0);  // Vehicle12 is its own key
    db().SetPlayerName("AB");
    // The odd spelling is the stored key itself: changing it would make names already saved
    // unreadable.
    EXPECT_EQ(PlayerPrefs::getString("PLayerName"), "AB");
    db().SetGenericFloat("f", 0.5f);
    db().SetGenericString("s", "x");
    EXPECT_EQ(db().GetGenericFloat("f"), 0.5f);
    EXPECT_EQ(db().GetGenericString("s"), "x");
    // The one-way setters write 1 every time; nothing clears them.
    db().SetProfileMade();
    db().SetTutorial();
    EXPECT_EQ(db().GetProfileMade(), 1);
    EXPECT_EQ(db().GetTutorial(), 1);
}

// The first facade has moved to the don't-destroy scene, so loading its scene again produces two
// for a moment. After one frame only the first is left, and the static instance still points to
// it.
TEST_F(DatabaseManagerTest, ASecondFacadeDestroysItsObjectAndTheFirstServes) {
    DatabaseManager* first = &db();
    EXPECT_EQ(first->moreGamesURL, "https://example.com/more");
    EXPECT_EQ(first->gameObject()->scene(), &engine().dontDestroyOnLoadScene());
    load("store_Facade");  // the scene brings another copy
    frames(1);
    EXPECT_EQ(DatabaseManager::instance.get(), first);
    EXPECT_EQ(findObjectsOfType<DatabaseManager>().size(), 1u);
}

}  // namespace cb::test
