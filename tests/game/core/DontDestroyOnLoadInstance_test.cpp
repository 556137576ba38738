// An object carrying DontDestroyOnLoadInstance survives a single-mode load.
#include <gtest/gtest.h>

#include "game/core/DontDestroyOnLoadInstance.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

using DontDestroyOnLoadInstanceTest = GameTest;

TEST_F(DontDestroyOnLoadInstanceTest, DontDestroyOnLoadInstanceKeepsItsObject) {
    GameObject* keep = engine().createObject("keep");
    keep->addComponent<DontDestroyOnLoadInstance>();
    Ref<GameObject> r = keep;
    load("store_Facade");
    EXPECT_TRUE(r);
}

}  // namespace cb::test
