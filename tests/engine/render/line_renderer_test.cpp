// The line renderer: loaded from data and dumped back the same, and its
// points edited in place with out-of-range edits reported.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {

using LineRendererTest = RenderTest;

// A round trip in two steps: the dump is compared with the data expected from the fixture, then
// loaded under another name and dumped again. A field lost on either side shows up as a
// difference.
TEST_F(LineRendererTest, LineLoadsFromDataAndDumpsBackTheSame) {
    loadFixture("render_line");
    auto* line = find<LineRenderer>("RouteLine");
    // Fatal on a wrong count, since index 2 is read next.
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->getPosition(2), Vec3(5, 0, 20));
    EXPECT_FLOAT_EQ(line->startWidth, 5);
    EXPECT_FLOAT_EQ(line->endWidth, 2.5f);
    EXPECT_EQ(line->color, Color::green());

    const Json dumped = dumpComponent(*line);
    const Json expected = Json::parse(R"({"type": "LineRenderer", "enabled": true,
        "positions": [[0, 0, 0], [0, 0, 10], [5, 0, 20]], "startWidth": 5, "endWidth": 2.5,
        "color": [0, 1, 0, 1], "materials": ["materials/Plain.json"]})");
    EXPECT_TRUE(jsonNear(dumped, expected)) << dumped.dump();

    // The dump is itself loadable data, and loads to the same line.
    std::string error;
    // Pairs that start with a string become a JSON object, and the extra braces around them make
    // the one-element lists that objects and components need. Loading additively keeps the
    // fixture's line in place, so the new object needs a name of its own.
    ASSERT_TRUE(engine().loadSceneFromJson(Json{{"objects", {{{"name", "Copy"}, {"components", {dumped}}}}}}, "copy",
                                           LoadSceneMode::Additive, error))
        << error;
    EXPECT_EQ(dumpComponent(*find<LineRenderer>("Copy")), dumped);
}

TEST_F(LineRendererTest, LinePointsAreEditedInPlace) {
    auto* line = engine().createObject("route")->addComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    line->setPositionCount(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line->getPosition(i), Vec3(0, 0, 0)) << "new points start at the origin";
    line->setPosition(1, {1, 2, 3});
    line->setPosition(2, {4, 5, 6});
    // Going from 3 points to 2 drops {4, 5, 6} from the end.
    line->setPositionCount(2);
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}})) << "shrinking keeps the first points";

    // Out-of-range edits are reported and change nothing.
    line->setPosition(2, {9, 9, 9});
    line->setPosition(-1, {9, 9, 9});
    // A bad read gives the origin, which is also the value of point 0. Only the log entry checked
    // below tells the two apart.
    EXPECT_EQ(line->getPosition(5), Vec3(0, 0, 0));
    // A negative count is ignored, not treated as 0, so both points survive.
    line->setPositionCount(-4);
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': setPosition(2) is outside the 2 points", LogLevel::Error));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': setPosition(-1)", LogLevel::Error));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': getPosition(5)", LogLevel::Error));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': positionCount -4 is negative; keeping 2", LogLevel::Error));

    const std::vector<Vec3> corners{{0, 0, 0}, {0, 0, 8}, {3, 0, 12}, {3, 0, 30}};
    line->setPositions(corners);
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_EQ(line->getPosition(3), Vec3(3, 0, 30));
    // An empty list is valid input and clears the line.
    line->setPositions({});
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace cb::test
