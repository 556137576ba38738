// The school bus shows its kids and hides itself.
#include <gtest/gtest.h>

#include "game/missions/SchoolBus.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

using SchoolBusTest = GameTest;

TEST_F(SchoolBusTest, TheSchoolBusShowsTheKidsAndHidesItself) {
    // Kids starts inactive, so only enableKids can make the first check true.
    scene(R"({"objects": [{"name": "Kids", "active": false},
      {"name": "SchoolBus", "components": [{"type": "SchoolBus", "kids": {"ref": "Kids"}}]}]})");
    auto* bus = find<SchoolBus>("SchoolBus");
    bus->enableKids();
    EXPECT_TRUE(engine().findByPath("Kids")->activeSelf());
    bus->disableaBus();
    // The lookup still has to find SchoolBus here: the bus is switched off, not destroyed.
    EXPECT_FALSE(engine().findByPath("SchoolBus")->activeSelf());
}

}  // namespace cb::test
