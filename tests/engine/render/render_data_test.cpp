/*
 * Checks the render components as scene data and as live objects. Fixtures or inline JSON are
 * loaded through the engine, found by object name and turned back into JSON with dumpComponent for
 * comparison. Bad values must make the whole load fail with an error naming the component and
 * field, while bad edits on a live line are only logged and leave it unchanged.
 */
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {

using RenderDataTest = RenderTest;

// Loading and dumping must be exact opposites, otherwise a scene saved from its dump would drift
// from the one in memory.
TEST_F(RenderDataTest, LineLoadsFromDataAndDumpsBackTheSame) {
    loadFixture("render_line");
    auto* line = find<LineRenderer>("RouteLine");
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->getPosition(2), Vec3(5, 0, 20));
    EXPECT_FLOAT_EQ(line->startWidth, 5);
    EXPECT_FLOAT_EQ(line->endWidth, 2.5f);
    EXPECT_EQ(line->color, Color::green());

    const Json dumped = dumpComponent(*line);
    const Json expected = Json::parse(R"({"type": "LineRenderer", "enabled": true,
        "positions": [[0, 0, 0], [0, 0, 10], [5, 0, 20]], "startWidth": 5, "endWidth": 2.5,
        "color": [0, 1, 0, 1], "materials": ["materials/Plain.json"]})");
    // Compared by value through jsonNear, with the whole dump printed on failure to show which
    // field differs.
    EXPECT_TRUE(jsonNear(dumped, expected)) << dumped.dump();

    // The dump is itself loadable data, and loads to the same line.
    std::string error;
    ASSERT_TRUE(engine().loadSceneFromJson(Json{{"objects", {{{"name", "Copy"}, {"components", {dumped}}}}}}, "copy",
                                           LoadSceneMode::Additive, error))
        << error;
    // Strict equality works here because both sides come from dumpComponent, and the object's name
    // isn't part of a component's dump.
    EXPECT_EQ(dumpComponent(*find<LineRenderer>("Copy")), dumped);
}

// Covers the fields that are set in the data and those left alone: the main camera is not
// orthographic, yet its orthographicSize is still dumped, as 5.
TEST_F(RenderDataTest, CameraAndMeshFieldsDumpAsLoaded) {
    loadFixture("render_street");
    EXPECT_TRUE(jsonNear(dumpComponent(*find<Camera>("Main Camera")),
                         Json::parse(R"({"type": "Camera", "enabled": true, "fieldOfView": 50, "nearClipPlane": 0.5,
                                         "farClipPlane": 300, "orthographic": false, "orthographicSize": 5,
                                         "cullingMask": -1})")));
    EXPECT_TRUE(jsonNear(dumpComponent(*find<Camera>("MiniMap")),
                         Json::parse(R"({"orthographic": true, "orthographicSize": 30, "cullingMask": 2})")));
    // The size belongs to the filter and not to the transform, so it must survive in the
    // MeshFilter dump.
    EXPECT_TRUE(jsonNear(dumpComponent(*find<MeshFilter>("Road")),
                         Json::parse(R"({"type": "MeshFilter", "mesh": "Plane", "size": [10, 1, 400]})")));
    EXPECT_TRUE(jsonNear(dumpComponent(*find<MeshRenderer>("FarTruck")),
                         Json::parse(R"({"localBounds": {"center": [0, 0, 0], "size": [2, 3, 8]}, "materials": []})")));
}

TEST_F(RenderDataTest, WrongFieldValuesNameTheField) {
    struct Case {
        const char* component;
        const char* error;
    };
    // Covers a wrong element in a list, a wrong scalar type, a scalar where a vector is due, an
    // unknown nested key, a string where a list is due, and a type name that can't be used as a
    // component. One component is enough for each, since the first fault ends the load.
    const Case cases[] = {
        {R"({"type": "LineRenderer", "positions": [[0, 0, 0], [1, 2]]})",
         "component 'LineRenderer': field 'positions[1]': expected a 3-vector"},
        {R"({"type": "LineRenderer", "startWidth": "wide"})", "field 'startWidth': expected a number"},
        {R"({"type": "Camera", "fieldOfView": [60]})", "component 'Camera': field 'fieldOfView': expected a number"},
        {R"({"type": "MeshFilter", "size": 2})", "component 'MeshFilter': field 'size': expected a 3-vector"},
        {R"({"type": "MeshRenderer", "localBounds": {"centre": [0, 0, 0]}})",
         "field 'localBounds.centre': there is no such field"},
        {R"({"type": "MeshRenderer", "materials": "materials/Plain.json"})",
         "field 'materials': expected a list of asset paths"},
        {R"({"type": "Renderer"})", "'Renderer' is not a known component"},
    };
    for (const Case& c : cases) {
        std::string error;
        const Json doc = Json{{"objects", {{{"name", "Thing"}, {"components", {Json::parse(c.component)}}}}}};
        // A null scene is the sign of failure. The name of the scene doesn't matter, because
        // nothing is kept under it.
        EXPECT_FALSE(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Additive, error)) << c.component;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.component << " gave: " << error;
    }
}

// Edits run in a fixed order, and each check depends on the points left by the steps before: grow
// to 3, set two, shrink to 2, then try bad indices against those 2.
TEST_F(RenderDataTest, LinePointsAreEditedInPlace) {
    auto* line = engine().createObject("route")->addComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    // Growing fills the new slots with the origin, so a point that is never set is still readable.
    line->setPositionCount(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line->getPosition(i), Vec3(0, 0, 0)) << "new points start at the origin";
    line->setPosition(1, {1, 2, 3});
    line->setPosition(2, {4, 5, 6});
    line->setPositionCount(2);
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}})) << "shrinking keeps the first points";

    // Out-of-range edits are reported and change nothing.
    line->setPosition(2, {9, 9, 9});
    line->setPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->getPosition(5), Vec3(0, 0, 0));
    line->setPositionCount(-4);
    // Compares the whole list, so a bad edit that moved a point or changed the count would show
    // up.
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
    // The message gives both the index and the current count. The shorter texts below pin just the
    // call and its argument.
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': setPosition(2) is outside the 2 points", LogLevel::Error));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': setPosition(-1)", LogLevel::Error));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': getPosition(5)", LogLevel::Error));
    EXPECT_TRUE(Log::contains("LineRenderer on 'route': positionCount -4 is negative; keeping 2", LogLevel::Error));

    const std::vector<Vec3> corners{{0, 0, 0}, {0, 0, 8}, {3, 0, 12}, {3, 0, 30}};
    // Replaces the old points and sets the count from the list, here from 2 to 4, with no
    // setPositionCount call first.
    line->setPositions(corners);
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_EQ(line->getPosition(3), Vec3(3, 0, 30));
    line->setPositions({});
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace cb::test
