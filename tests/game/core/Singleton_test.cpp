// The singleton base: one registered instance, duplicates lose their
// component (a survivor's object moves to the survivors' root), and the
// registration is found again by a scene search once cleared.
#include <gtest/gtest.h>

#include "game/core/Singleton.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class Wallet : public Singleton<Wallet> {};

using SingletonTest = GameTest;

TEST_F(SingletonTest, SingletonRegistersRefusesDuplicatesAndIsFoundAgain) {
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

}  // namespace cb::test
