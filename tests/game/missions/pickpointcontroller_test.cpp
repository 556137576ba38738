// The small hooks of level and city data: pick points, the school bus, the
// older level record's animals, and the city-loaded call-back.
#include <gtest/gtest.h>

#include "engine/core/json_values.h"
#include "game/missions/SchoolBus.h"
#include "game/missions/pickpointcontroller.h"
#include "game/play/LevelInfo.h"
#include "packages/walker/spline_walker.h"
#include "packages/walker/walk_animation_driver.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class MissionHooksTest : public GameTest {
protected:
    Scene* scene(const char* json) {
        std::string err;
        Scene* s = engine().loadSceneFromJson(Json::parse(json), "Hooks", LoadSceneMode::Single, err);
        EXPECT_TRUE(s) << err;
        return s;
    }
};

TEST_F(MissionHooksTest, APickPointStopsItsPeopleAndKeepsWhereTheyStand) {
    scene(R"({"objects": [
      {"name": "A", "components": [{"type": "SplineWalker"}, {"type": "WalkAnimationDriver"}]},
      {"name": "B", "components": [{"type": "SplineWalker"}, {"type": "WalkAnimationDriver"}]},
      {"name": "C", "components": [{"type": "SplineWalker"}, {"type": "WalkAnimationDriver"}]},
      {"name": "Extra"},
      {"name": "Pick", "components": [{"type": "pickpointcontroller",
         "Humans": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}],
         "pickHumansPOs": [null, null, null, {"ref": "Extra", "component": "Transform"}]}]}]})");
    auto* pick = find<pickpointcontroller>("Pick");
    for (const char* n : {"A", "B", "C"}) {
        EXPECT_FALSE(find<SplineWalker>(n)->enabled()) << n;
        EXPECT_FALSE(find<WalkAnimationDriver>(n)->enabled()) << n;
    }
    EXPECT_EQ(pick->pickHumansPOs[2].get(), engine().findByPath("C")->transform());
    EXPECT_EQ(pick->pickHumansPOs[3].get(), engine().findByPath("Extra")->transform());  // left as it was
}

TEST_F(MissionHooksTest, ATooShortPlaceListGrowsInsteadOfOverflowing) {
    scene(R"({"objects": [
      {"name": "A", "components": [{"type": "SplineWalker"}]},
      {"name": "Pick", "components": [{"type": "pickpointcontroller", "Humans": [{"ref": "A"}]}]}]})");
    EXPECT_EQ(find<pickpointcontroller>("Pick")->pickHumansPOs.size(), 1u);
    EXPECT_TRUE(Log::contains("pickHumansPOs has 0 entries for 1 people", LogLevel::Warning));
}

TEST_F(MissionHooksTest, TheSchoolBusShowsTheKidsAndHidesItself) {
    scene(R"({"objects": [{"name": "Kids", "active": false},
      {"name": "SchoolBus", "components": [{"type": "SchoolBus", "kids": {"ref": "Kids"}}]}]})");
    auto* bus = find<SchoolBus>("SchoolBus");
    bus->enableKids();
    EXPECT_TRUE(engine().findByPath("Kids")->activeSelf());
    bus->disableaBus();
    EXPECT_FALSE(engine().findByPath("SchoolBus")->activeSelf());
}

TEST_F(MissionHooksTest, TheOlderLevelRecordStopsItsAnimals) {
    scene(R"({"objects": [{"name": "Cow", "components": [{"type": "SplineWalker"}]},
      {"name": "Level", "components": [{"type": "LevelInfo", "animals": [{"ref": "Cow"}]}]}]})");
    EXPECT_FALSE(find<SplineWalker>("Cow")->enabled());
}

TEST_F(MissionHooksTest, ACityWithoutAGameplayControllerSaysSo) {
    scene(R"({"objects": [{"name": "CityReady", "components": [{"type": "EnviornmentCallBack"}]}]})");
    EXPECT_TRUE(Log::contains("a city was loaded without a gameplay controller", LogLevel::Error));
}

}  // namespace cb::test
