// The save-store facade and the lifetime plumbing of long-lived components.
#include <gtest/gtest.h>

#include "engine/core/player_prefs.h"
#include "game/core/DatabaseManager.h"
#include "game/core/DontDestroyOnLoadInstance.h"
#include "game/core/Singleton.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class Wallet : public Singleton<Wallet> {};
class Coins : public Behaviour {};

class SaveStoreTest : public GameTest {
protected:
    DatabaseManager& db() {
        if (!DatabaseManager::instance) load("store_Facade");
        return *DatabaseManager::instance;
    }
};

TEST_F(SaveStoreTest, AFreshStoreReadsDefaults) {
    EXPECT_EQ(db().GetLevelsUnlocked(), 0);
    EXPECT_EQ(db().GetCurrentMode(), 0);
    EXPECT_EQ(db().GetPlayerName(), "");
    EXPECT_EQ(db().GetVehicleUnlocked(3), 0);
    EXPECT_EQ(db().GetProfileMade(), 0);
}

TEST_F(SaveStoreTest, EveryOperationUsesItsKey) {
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
    EXPECT_EQ(db().GetVehicleUnlocked(12), 0);  // Vehicle12 is its own key
    db().SetPlayerName("AB");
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

TEST_F(SaveStoreTest, ASecondFacadeDestroysItsObjectAndTheFirstServes) {
    DatabaseManager* first = &db();
    EXPECT_EQ(first->moreGamesURL, "https://example.com/more");
    EXPECT_EQ(first->gameObject()->scene(), &engine().dontDestroyOnLoadScene());
    load("store_Facade");  // the scene brings another copy
    frames(1);
    EXPECT_EQ(DatabaseManager::instance.get(), first);
    EXPECT_EQ(findObjectsOfType<DatabaseManager>().size(), 1u);
}

TEST_F(SaveStoreTest, SingletonRegistersRefusesDuplicatesAndIsFoundAgain) {
    GameObject* a = engine().createObject("a");
    a->setActive(false);
    auto* w1 = a->addComponent<Wallet>();
    a->setActive(true);
    EXPECT_EQ(Wallet::Instance(), w1);

    // A duplicate under a parent, marked to survive: its component goes, its
    // object moves to the root of the survivors and stays.
    GameObject* parent = engine().createObject("parent");
    GameObject* b = engine().createObject("b", parent->transform());
    b->setActive(false);
    b->addComponent<Coins>();  // something else on it, so the object has a job left
    auto* w2 = b->addComponent<Wallet>();
    w2->dontDestroyOnLoad = true;
    b->setActive(true);
    EXPECT_EQ(b->transform()->parent(), nullptr);
    EXPECT_EQ(b->scene(), &engine().dontDestroyOnLoadScene());
    frames(1);
    EXPECT_EQ(b->getComponent<Wallet>(), nullptr);
    // Destroying the duplicate cleared the registration; the scene search finds w1.
    EXPECT_FALSE(Wallet::instance);
    EXPECT_EQ(Wallet::Instance(), w1);

    destroy(a);
    frames(1);
    EXPECT_EQ(Wallet::Instance(), nullptr);  // none left anywhere
}

TEST_F(SaveStoreTest, DontDestroyOnLoadInstanceKeepsItsObject) {
    GameObject* keep = engine().createObject("keep");
    keep->addComponent<DontDestroyOnLoadInstance>();
    Ref<GameObject> r = keep;
    load("store_Facade");
    EXPECT_TRUE(r);
}

}  // namespace cb::test
