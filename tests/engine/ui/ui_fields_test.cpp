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

TEST_F(ReflectionTest, OutOfRangeChoicesAreReportedAndTheFieldKeepsItsValue) {
    Json doc = Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": 7}],
        "children": [{"name": "Bar", "components": [{"type": "Image", "fillMethod": -1, "fillAmount": 1.5}]}]}]})");
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Single, err)) << err;
    EXPECT_TRUE(Log::contains("component 'Canvas': field 'scaleMode': 7 is not one of 0 to 1", LogLevel::Error));
    EXPECT_TRUE(Log::contains("field 'fillMethod': -1 is not one of 0 to 4", LogLevel::Error));
    EXPECT_EQ(get<Canvas>("Canvas").scaleMode, Canvas::ScaleMode::ScaleWithScreenSize);
    Image& bar = get<Image>("Canvas/Bar");
    EXPECT_EQ(bar.fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar.fillAmount, 1);  // clamped at load
    EXPECT_EQ(dumpComponent(bar)["fillAmount"], 1.0);
}

}  // namespace

}  // namespace cb::test
