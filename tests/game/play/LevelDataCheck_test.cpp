// The level records and the checks that refuse templates the stop sequence
// cannot play.
#include <gtest/gtest.h>

#include "game/core/LevelInfoCarrier.h"
#include "game/play/LevelDataCheck.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class LevelDataCheckTest : public GameTest {
protected:
    std::vector<std::string> faults(const std::string& path) {
        GameObject* t = Resources::load(path);
        EXPECT_TRUE(t) << path;
        return t ? checkLevelTemplate(*t, path) : std::vector<std::string>{"not loaded"};
    }
};

TEST_F(LevelDataCheckTest, ASoundTemplatePassesAndItsCarrierRegistersWhenCreated) {
    EXPECT_TRUE(faults("levelcheck/Good").empty());
    GameObject* t = Resources::load("levelcheck/Good");
    GameObject* level = instantiate(*t);
    auto* carrier = level->getComponent<LevelInfoCarrier>();
    EXPECT_EQ(LevelInfoCarrier::instance.get(), carrier);
    EXPECT_EQ(carrier->EnvNo, 3);
    ASSERT_EQ(carrier->cameraAnimPositions.size(), 1u);
    EXPECT_EQ(carrier->cameraAnimPositions[0].endPos.get(), level->transform()->find("CamB"));
    GameObject* second = instantiate(*t);  // a later carrier replaces the earlier
    EXPECT_EQ(LevelInfoCarrier::instance.get(), second->getComponent<LevelInfoCarrier>());
}

TEST_F(LevelDataCheckTest, EveryBrokenRuleIsNamed) {
    const auto f = faults("levelcheck/Broken");
    auto has = [&](const std::string& part) {
        for (const auto& s : f)
            if (s.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Busspoints[0]: HumansToLoad is 2 but 1 passengers wait"));
    EXPECT_TRUE(has("Busspoints[1] is the final stop and must board nobody"));
    EXPECT_TRUE(has("Busspoints[1]: 2 passengers get off but path has only 1 walk-away targets"));
    EXPECT_TRUE(faults("levelcheck/NoCarrier").front().find("has no LevelInfoCarrier") != std::string::npos);
}

TEST_F(LevelDataCheckTest, ABusWhoseWayOutIsTooShortIsRefused) {
    GameObject* t = Resources::load("levelcheck/ShortPathBus");
    ASSERT_TRUE(t);
    const auto f = checkBusTemplate(*t, "bus");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("UnloadingPath needs at least 4 waypoints"), std::string::npos) << f[0];
}

}  // namespace cb::test
