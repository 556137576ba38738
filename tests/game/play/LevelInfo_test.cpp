// The older level record stops its animals when it is created.
#include <gtest/gtest.h>

#include "game/play/LevelInfo.h"
#include "packages/walker/spline_walker.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

using LevelInfoTest = GameTest;

TEST_F(LevelInfoTest, TheOlderLevelRecordStopsItsAnimals) {
    scene(R"({"objects": [{"name": "Cow", "components": [{"type": "SplineWalker"}]},
      {"name": "Level", "components": [{"type": "LevelInfo", "animals": [{"ref": "Cow"}]}]}]})");
    EXPECT_FALSE(find<SplineWalker>("Cow")->enabled());
}

}  // namespace cb::test
