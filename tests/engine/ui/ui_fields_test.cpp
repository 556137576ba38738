// The UI elements' field lists: every element loads from data and dumps back;
// out-of-range choices are reported and the field keeps its value.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

class ReflectionTest : public UiTest {};

// Every field authored in the fixture comes back in the dump with the same
// value: loading and dumping walk the same list.
TEST_F(ReflectionTest, EveryElementLoadsFromDataAndDumpsBack) {
    loadScene("ui_fields");
    std::ifstream in(repoPath("tests/data/scenes/ui_fields.json"));
    const Json doc = Json::parse(in);
    auto check = [&](const std::string& path, const Json& authored) {
        GameObject& go = object(path);
        for (const Json& want : authored) {
            const TypeInfo* type = findComponentType(want["type"].get<std::string>());
            ASSERT_TRUE(type) << want["type"];
            Component* c = go.getComponent(*type);
            ASSERT_TRUE(c) << path << " " << want["type"];
            const Json got = dumpComponent(*c);
            EXPECT_TRUE(jsonNear(got, want)) << path << "\n got  " << got.dump() << "\n want " << want.dump();
        }
    };
    const Json& canvas = doc["objects"][1];
    check("Canvas", canvas["components"]);
    for (const Json& child : canvas["children"]) check("Canvas/" + child["name"].get<std::string>(), child["components"]);
}

// Choices are read by name, or by number where stored data has one; anything
// else stops the load, naming the field and what it must be.
TEST_F(ReflectionTest, ChoicesAreReadByNameAndOutOfRangeDataStopsTheLoad) {
    Json doc = Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
        "children": [{"name": "Bar", "components": [{"type": "Image", "fillMethod": "Radial360", "imageType": 3}]}]}]})");
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "good", LoadSceneMode::Single, err)) << err;
    EXPECT_EQ(get<Canvas>("Canvas").scaleMode, Canvas::ScaleMode::ConstantPixelSize);
    EXPECT_EQ(get<Image>("Canvas/Bar").fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(get<Image>("Canvas/Bar").imageType, Image::Type::Filled);

    struct Case { const char* component; const char* message; };
    const Case cases[] = {
        {R"({"type": "Canvas", "scaleMode": 7})", "field 'scaleMode': must be one of \"ConstantPixelSize\", \"ScaleWithScreenSize\", got the number 7"},
        {R"({"type": "Image", "fillMethod": -1})", "field 'fillMethod': must be one of \"Horizontal\""},
        {R"({"type": "Image", "imageType": "Filed"})", "field 'imageType': must be one of \"Simple\", \"Sliced\", \"Tiled\", \"Filled\", got the string \"Filed\""},
        {R"({"type": "Image", "fillAmount": 1.5})", "field 'fillAmount': must be between 0 and 1, got 1.5"},
        {R"({"type": "Image", "fillMethod": "Vertical", "fillOrigin": 3})", "field 'fillOrigin': a Vertical fill starts at 0 to 1, got 3"},
        {R"({"type": "Text", "alignment": "Middle"})", "field 'alignment': must be one of"},
    };
    for (const Case& c : cases) {
        doc = Json::parse(cat(R"({"objects": [{"name": "X", "components": [)", c.component, "]}]}"));
        EXPECT_EQ(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Single, err), nullptr) << c.component;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("object 'X': component '"), std::string::npos) << err;
    }
}

}  // namespace

}  // namespace cb::test
