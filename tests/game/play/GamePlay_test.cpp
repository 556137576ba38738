// The GamePlay scene loaded level after level in one process: every load must
// leave the game as the one before did (no objects, components or routines
// piling up among the survivors).
#include <gtest/gtest.h>

#include "game/ads/ShowAdsController.h"
#include "game/core/Data_Container.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

class GamePlayLoadsTest : public GameFlowTest {
protected:
    struct Census {
        std::size_t objects = 0, components = 0, routines = 0, survivors = 0;
    };
    Census census() {
        Census c;
        engine().forEachObject([&](GameObject& go) {
            ++c.objects;
            c.components += go.components().size();
        });
        c.routines = engine().routines().runningCount();
        for (GameObject* root : engine().dontDestroyOnLoadScene().rootObjects()) c.survivors += root != nullptr;
        return c;
    }
    // One level run as the menu starts it: GamePlay in, the city in, the bus out.
    void levelRun() {
        // The same draws each run, so each run's traffic is made of the same templates.
        engine().random().seed(1);
        startRun(0, 0);
        frames(2);
    }
};

TEST_F(GamePlayLoadsTest, LevelAfterLevelLeavesNothingBehind) {
    load("MainMenu");  // the survivors (wallet, ads, sound) come from the menu, as in the game
    levelRun();
    const Census first = census();
    for (int i = 0; i < 4; ++i) levelRun();
    const Census last = census();
    EXPECT_EQ(last.objects, first.objects);
    EXPECT_EQ(last.components, first.components);
    EXPECT_EQ(last.routines, first.routines);
    EXPECT_EQ(last.survivors, first.survivors);
    EXPECT_EQ(findObjectsOfType<ShowAdsController>().size(), 1u);
    EXPECT_EQ(findObjectsOfType<Data_Container>().size(), 1u);
}

}  // namespace cb::test
