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

// Loads one scene and dumps components found in it by object name, so the expected JSON has to
// agree with the render_street fixture: changing a camera, mesh or bounds there means changing it
// here too.
TEST_F(RenderComponentsTest, CameraAndMeshFieldsDumpAsLoaded) {
    loadFixture("render_street");
    EXPECT_TRUE(jsonNear(dumpComponent(*find<Camera>("Main Camera")),
                         Json::parse(R"({"type": "Camera", "enabled": true, "fieldOfView": 50, "nearClipPlane": 0.5,
                                         "farClipPlane": 300, "orthographic": false, "orthographicSize": 5,
                                         "cullingMask": -1})")));
    // Only three fields are listed here against eight for the main camera, so the comparison has
    // to let the dump hold keys that the expected JSON leaves out. The dump goes first and the
    // expectation second.
    EXPECT_TRUE(jsonNear(dumpComponent(*find<Camera>("MiniMap")),
                         Json::parse(R"({"orthographic": true, "orthographicSize": 30, "cullingMask": 2})")));
    EXPECT_TRUE(jsonNear(dumpComponent(*find<MeshFilter>("Road")),
                         Json::parse(R"({"type": "MeshFilter", "mesh": "Plane", "size": [10, 1, 400]})")));
    // A renderer without materials still dumps the field, as an empty list.
    EXPECT_TRUE(jsonNear(dumpComponent(*find<MeshRenderer>("FarTruck")),
                         Json::parse(R"({"localBounds": {"center": [0, 0, 0], "size": [2, 3, 8]}, "materials": []})")));
}

TEST_F(RenderComponentsTest, WrongFieldValuesNameTheField) {
    struct Case {
        const char* component;
        const char* error;
    };
    // Each error is the part of the message that must appear. Paths count list entries from zero
    // and join nested names with a dot: in the first case [0, 0, 0] is accepted and [1, 2], one
    // number short, is reported as positions[1].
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
        // Fresh for each case, so text left by an earlier failure cannot satisfy a later search.
        std::string error;
        // nlohmann turns a brace list into an object only when every element is a pair that starts
        // with a string. The lists after "objects" and "components" therefore become arrays of one
        // element.
        const Json doc = Json{{"objects", {{{"name", "Thing"}, {"components", {Json::parse(c.component)}}}}}};
        EXPECT_FALSE(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Additive, error)) << c.component;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.component << " gave: " << error;
    }
}

// A look is the template as drawn: its meshes and renderers where they sit,
// and none of the components that act (here its cameras), nor the parts that
// draw nothing.
TEST_F(RenderComponentsTest, ALookCopiesHowATemplateIsDrawnAndNothingElse) {
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(
        Json::parse(R"({"objects": [{"name": "Shown", "look": "render/Lamp", "position": [0, 0, 5]}]})"), "Shop",
        LoadSceneMode::Additive, err))
        << err;
    GameObject* shown = engine().findByPath("Shown");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->components().size(), 1u);  // its transform only
    EXPECT_EQ(shown->tag, "Untagged");
    EXPECT_EQ(shown->layer, 0);
    EXPECT_EQ(shown->transform()->position(), Vec3(0, 0, 5));

    const GameObject* tmpl = Resources::load("render/Lamp");
    // Reduces an object to what a look must preserve. Components that a look drops on purpose are
    // filtered out of both sides, so they cannot make the comparison fail.
    auto drawn = [](const GameObject& go) {
        Json d = dumpObject(go, false), kept = Json::array();
        for (const Json& c : d["components"])
            if (c["type"] == "MeshFilter" || c["type"] == "MeshRenderer") kept.push_back(c);
        return Json{{"position", d["position"]}, {"rotation", d["rotation"]}, {"components", kept}};
    };
    for (const char* part : {"Post", "Head", "Head/Bulb"}) {
        SCOPED_TRACE(part);
        const Transform* copy = shown->transform()->find(part);
        ASSERT_TRUE(copy);
        const Json copied = drawn(*copy->gameObject()), original = drawn(*tmpl->transform()->find(part)->gameObject());
        EXPECT_TRUE(jsonNear(copied, original)) << copied << "\n" << original;
    }
    // The count is exact: a look that began to copy one more component onto this part would fail
    // here.
    EXPECT_EQ(shown->transform()->find("Head/Bulb")->gameObject()->components().size(), 3u);  // no camera
    // An inactive part is copied along with its inactive state, not skipped or switched on.
    EXPECT_FALSE(shown->transform()->find("Head/Bulb")->gameObject()->activeSelf());
    EXPECT_EQ(shown->transform()->find("Eye"), nullptr);
    // This searches beyond the copy, so the test must not load a scene with a camera of its own.
    EXPECT_EQ(findObjectOfType<Camera>(), nullptr);
}

}  // namespace cb::test
