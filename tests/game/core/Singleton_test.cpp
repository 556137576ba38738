// The singleton base: one registered instance, duplicates lose their
// component (a survivor's object moves to the survivors' root), the
// registration is found again by a scene search once cleared, and a scene
// that brings a copy of a survivor, loaded again and again, leaves exactly
// the survivor.
#include <gtest/gtest.h>

#include "game/core/Singleton.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

namespace {

class Wallet : public Singleton<Wallet> {};
class Coins : public Behaviour {};

}  // namespace

using SingletonBaseTest = GameTest;

TEST_F(SingletonBaseTest, SingletonRegistersRefusesDuplicatesAndIsFoundAgain) {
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

namespace {

class Facade : public Singleton<Facade> {};
class Cargo : public Behaviour {};

}  // namespace

class SingletonTest : public GameTest {
protected:
    // What a scene holding a surviving copy does when it loads.
    GameObject* copy(const std::string& name, bool withMore = false) {
        GameObject* go = engine().createObject(name);
        go->setActive(false);
        if (withMore) go->addComponent<Cargo>();
        go->addComponent<Facade>()->dontDestroyOnLoad = true;
        go->setActive(true);
        return go;
    }
    std::size_t survivors() {
        std::size_t n = 0;
        for (GameObject* root : engine().dontDestroyOnLoadScene().rootObjects()) n += root != nullptr;
        return n;
    }
};

TEST_F(SingletonTest, CopiesLoadedAgainAndAgainLeaveOnlyTheFirst) {
    Facade* first = copy("first")->getComponent<Facade>();
    frames(1);
    const std::size_t kept = survivors();
    for (int load = 0; load < 6; ++load) {
        copy("again");
        frames(1);
        // The last copy's destruction cleared the registration; the next copy
        // must still find the first instead of registering itself.
        EXPECT_EQ(findObjectsOfType<Facade>().size(), 1u) << "load " << load;
        EXPECT_EQ(Facade::Instance(), first);
    }
    EXPECT_EQ(survivors(), kept) << "an emptied copy goes with its component";
}

TEST_F(SingletonTest, ACopysObjectThatCarriesMoreStaysAmongTheSurvivors) {
    copy("first");
    GameObject* more = copy("more", true);
    Ref<GameObject> kept = more;
    frames(1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(more->getComponent<Facade>(), nullptr);
    EXPECT_EQ(more->scene(), &engine().dontDestroyOnLoadScene());
}

}  // namespace cb::test
