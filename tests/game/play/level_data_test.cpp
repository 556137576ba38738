// The level records and the checks that refuse templates the stop sequence
// cannot play.
#include <gtest/gtest.h>

#include "game/play/LevelDataCheck.h"
#include "game/play/LevelInfoCarrier.h"
#include "game/play/StaticObjects.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

// Loads prefab templates from the test resources and runs the level and bus checks on them, which
// return a list of fault texts, empty for a sound template. The faults helper gives back the
// single entry "not loaded" when a template is missing, so a wrong path can't pass as sound. Other
// tests instantiate a template to watch its carrier register, and time the wait objects that
// routines share.
class LevelDataTest : public GameTest {
protected:
    std::vector<std::string> faults(const std::string& path) {
        GameObject* t = Resources::load(path);
        EXPECT_TRUE(t) << path;
        return t ? checkLevelTemplate(*t, path) : std::vector<std::string>{"not loaded"};
    }
};

TEST_F(LevelDataTest, ASoundTemplatePassesAndItsCarrierRegistersWhenCreated) {
    EXPECT_TRUE(faults("levelcheck/Good").empty());
    GameObject* t = Resources::load("levelcheck/Good");
    GameObject* level = instantiate(*t);
    auto* carrier = level->getComponent<LevelInfoCarrier>();
    // No frame has run since instantiate, so the carrier has to register during creation itself,
    // not in a later start.
    EXPECT_EQ(LevelInfoCarrier::instance.get(), carrier);
    EXPECT_EQ(carrier->EnvNo, 3);
    ASSERT_EQ(carrier->cameraAnimPositions.size(), 1u);
    // The camera reference must lead to CamB inside the new copy, not to the one in the template.
    EXPECT_EQ(carrier->cameraAnimPositions[0].endPos.get(), level->transform()->find("CamB"));
    GameObject* second = instantiate(*t);  // a later carrier replaces the earlier
    EXPECT_EQ(LevelInfoCarrier::instance.get(), second->getComponent<LevelInfoCarrier>());
}

TEST_F(LevelDataTest, EveryBrokenRuleIsNamed) {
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

TEST_F(LevelDataTest, ABusWhoseWayOutIsTooShortIsRefused) {
    GameObject* t = Resources::load("levelcheck/ShortPathBus");
    ASSERT_TRUE(t);
    const auto f = checkBusTemplate(*t, "bus");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("UnloadingPath needs at least 4 waypoints"), std::string::npos) << f[0];
}

// Three routines await the same two static wait objects at once, so a wait that kept one routine's
// progress in itself would end the others too early or too late.
TEST_F(LevelDataTest, SharedWaitsServeManyRoutinesAtOnce) {
    struct R : Behaviour {};
    auto* r = engine().createObject("r")->addComponent<R>();
    int done = 0;
    auto wait = [&]() -> Routine {
        co_await StaticObjects::waitOneSecond;
        co_await StaticObjects::wait_02Seconds;
        ++done;
    };
    for (int i = 0; i < 3; ++i) r->startCoroutine(wait());
    // One second is 60 frames, and frame 61 is the first of the two that the short wait needs.
    frames(61);
    EXPECT_EQ(done, 0);
    frames(1);  // 0.02 s takes two frames at 60 a second
    EXPECT_EQ(done, 3);
    EXPECT_EQ(StaticObjects::colonText, " : ");
    EXPECT_EQ(StaticObjects::nextRefillText, "Next Refill In  ");
}

}  // namespace cb::test
