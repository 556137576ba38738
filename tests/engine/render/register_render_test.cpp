// The render components as data: known by their names, loaded and dumped
// through their field lists, and wrong values naming the field.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {

using RenderComponentsTest = RenderTest;

// The expected JSON may leave out fields: the MiniMap entry has no type or enabled, though a
// camera dump contains both. jsonNear therefore checks the keys that are named, and a new field on
// a component doesn't break these comparisons.
TEST_F(RenderComponentsTest, CameraAndMeshFieldsDumpAsLoaded) {
    loadFixture("render_street");
    EXPECT_TRUE(jsonNear(dumpComponent(*find<Camera>("Main Camera")),
                         Json::parse(R"({"type": "Camera", "enabled": true, "fieldOfView": 50, "nearClipPlane": 0.5,
                                         "farClipPlane": 300, "orthographic": false, "orthographicSize": 5,
                                         "cullingMask": -1})")));
    // A culling mask of 2 has only bit 1 set, so this camera sees layer 1 alone. The -1 of the
    // main camera has all bits set.
    EXPECT_TRUE(jsonNear(dumpComponent(*find<Camera>("MiniMap")),
                         Json::parse(R"({"orthographic": true, "orthographicSize": 30, "cullingMask": 2})")));
    EXPECT_TRUE(jsonNear(dumpComponent(*find<MeshFilter>("Road")),
                         Json::parse(R"({"type": "MeshFilter", "mesh": "Plane", "size": [10, 1, 400]})")));
    // A renderer without materials dumps an empty list, not a missing field.
    EXPECT_TRUE(jsonNear(dumpComponent(*find<MeshRenderer>("FarTruck")),
                         Json::parse(R"({"localBounds": {"center": [0, 0, 0], "size": [2, 3, 8]}, "materials": []})")));
}

TEST_F(RenderComponentsTest, WrongFieldValuesNameTheField) {
    struct Case {
        const char* component;
        const char* error;
    };
    // The messages lead to the exact spot: an index for list elements, as in positions[1], and a
    // dot for nested fields, as in localBounds.centre. An unknown key is an error and isn't
    // skipped, so a misspelt field can't silently keep its default.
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
        // Wraps the component in the smallest valid scene, one named object, so that the component
        // is the only thing that can be refused.
        const Json doc = Json{{"objects", {{{"name", "Thing"}, {"components", {Json::parse(c.component)}}}}}};
        EXPECT_FALSE(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Additive, error)) << c.component;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.component << " gave: " << error;
    }
}

}  // namespace cb::test
