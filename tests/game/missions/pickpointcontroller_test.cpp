// Pick points: their people stop and keep where they stand, and a place list
// that is too short grows instead of overflowing.
#include <gtest/gtest.h>

#include "engine/core/json_values.h"
#include "game/missions/pickpointcontroller.h"
#include "packages/walker/spline_walker.h"
#include "packages/walker/walk_animation_driver.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

using PickPointControllerTest = GameTest;

TEST_F(PickPointControllerTest, APickPointStopsItsPeopleAndKeepsWhereTheyStand) {
    // Three people but four places: the first three are null for the controller to fill, and the
    // fourth already holds Extra to show that entries beyond the people are not touched.
    scene(R"({"objects": [
      {"name": "A", "components": [{"type": "SplineWalker"}, {"type": "WalkAnimationDriver"}]},
      {"name": "B", "components": [{"type": "SplineWalker"}, {"type": "WalkAnimationDriver"}]},
      {"name": "C", "components": [{"type": "SplineWalker"}, {"type": "WalkAnimationDriver"}]},
      {"name": "Extra"},
      {"name": "Pick", "components": [{"type": "pickpointcontroller",
         "Humans": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}],
         "pickHumansPOs": [null, null, null, {"ref": "Extra", "component": "Transform"}]}]}]})");
    auto* pick = find<pickpointcontroller>("Pick");
    // Both walking parts must be off, since either one left enabled could go on running. No frame
    // is run first, so the controller has done its work by the time scene() returns.
    for (const char* n : {"A", "B", "C"}) {
        EXPECT_FALSE(find<SplineWalker>(n)->enabled()) << n;
        EXPECT_FALSE(find<WalkAnimationDriver>(n)->enabled()) << n;
    }
    // Places follow the order of Humans: C is the third person, so its transform lands at index 2.
    EXPECT_EQ(pick->pickHumansPOs[2].get(), engine().findByPath("C")->transform());
    EXPECT_EQ(pick->pickHumansPOs[3].get(), engine().findByPath("Extra")->transform());  // left as it was
}

TEST_F(PickPointControllerTest, ATooShortPlaceListGrowsInsteadOfOverflowing) {
    // pickHumansPOs is left out, so the list starts with 0 entries for 1 person. The controller
    // has to extend it to 1 before writing index 0, and it logs a warning with both numbers.
    scene(R"({"objects": [
      {"name": "A", "components": [{"type": "SplineWalker"}]},
      {"name": "Pick", "components": [{"type": "pickpointcontroller", "Humans": [{"ref": "A"}]}]}]})");
    EXPECT_EQ(find<pickpointcontroller>("Pick")->pickHumansPOs.size(), 1u);
    EXPECT_TRUE(Log::contains("pickHumansPOs has 0 entries for 1 people", LogLevel::Warning));
}

}  // namespace cb::test
