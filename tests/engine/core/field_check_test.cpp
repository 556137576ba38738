// What the scene builder refuses: each kind of rule a field list declares,
// checked over whole data folders as --check-data does, and data nested too
// deep to walk safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json_values.h"
#include "engine/core/scene_builder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

// Has no data of its own; its presence on an object is what the rule on target looks for.
struct RuleTarget : Component {};

// The order must match Mode, because stored data may give the mode as an index into these names: 1
// is Run.
const char* const kModes[] = {"Walk", "Run"};
// Names for a field that holds the string itself, so no enum has to match their order.
const char* const kKinds[] = {"Bus", "Tram"};

// One field per kind of rule, plus a rule between two fields.
struct RuleProbe : Component {
    // Every default below passes its rule except start, which probeScene fills in. A case can
    // therefore give one field and break one rule only.
    enum class Mode { Walk, Run };
    float speed = 1;
    Mode mode = Mode::Walk;
    std::string kind = "Bus";
    Ref<Transform> start;
    std::vector<int> stops{1};
    std::string scene;
    Ref<GameObject> target;
    float low = 0, high = 1;

    // The strings here are the keys in the JSON and also the names quoted in the errors, so the
    // expected messages depend on them.
    void fields(FieldVisitor& f) override {
        f("speed", speed, range(0, 10));
        f("mode", mode, names(kModes));
        f("kind", kind, names(kKinds));
        f("start", start, required);
        f("stops", stops, nonEmpty);
        f("scene", scene, plainName);
        f("target", target, withComponent<RuleTarget>());
        f("low", low);
        f("high", high);
    }
    // Compares two fields, which a rule on one field cannot do. It blames high whichever of the
    // two was given: with low 2 and high left at 1 it says that high must be at least 2.
    std::string checkFields() const override {
        return low <= high ? std::string() : cat("field 'high': must be at least low (", low, "), got ", high);
    }
};

class SceneBuilderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerComponent<RuleProbe>("RuleProbe");
        registerComponent<RuleTarget>("RuleTarget");
    }
    // A data folder holding only the start scene, with the given text.
    std::vector<std::string> checkFolder(const std::string& startScene) {
        // Each call gets a new folder, data0, data1 and so on, so a scene written for one case is
        // not there for the next.
        const auto dir = tempDir() / cat("data", folders_++);
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Start.json") << startScene;
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = dir.string();
        restart(cfg);
        // Done after the restart and before validateData, which must know both types to check
        // their fields.
        registerComponent<RuleProbe>("RuleProbe");
        registerComponent<RuleTarget>("RuleTarget");
        return engine().validateData("Start");
    }
    int folders_ = 0;
};

// The text is spliced in behind a comma, so it must hold at least one field and no comma at either
// end. It may repeat start: the later of two equal keys counts, which is how the null case
// replaces the reference given here.
std::string probeScene(const std::string& fields) {
    return cat(R"({"objects": [{"name": "Stop", "children": [{"name": "Sign", "components": [{"type": "RuleTarget"}]},
        {"name": "Probe", "components": [{"type": "RuleProbe", "start": {"ref": "Stop"}, )",
               fields, "}]}]}]}");
}

// The first folder is all valid and sits on the edges: speed 10 is still within range, and the
// target is Sign, which carries a RuleTarget.
TEST_F(SceneBuilderTest, CheckDataRefusesEachBrokenRuleNamingFileObjectFieldAndRule) {
    EXPECT_TRUE(checkFolder(probeScene(R"("speed": 10, "mode": "Run", "kind": "Tram", "stops": [2],
        "scene": "Levels/Level 1", "target": {"ref": "Stop/Sign"})"))
                    .empty());
    EXPECT_TRUE(checkFolder(probeScene(R"("mode": 1)")).empty()) << "stored data may give a choice by number";

    struct Case {
        const char* fields;
        const char* rule;
    };
    // Each row breaks one rule. Mode 2 is one past the last of two names, and Stop exists but has
    // no RuleTarget, since only its child Sign does.
    const Case cases[] = {
        {R"("speed": 11)", "field 'speed': must be between 0 and 10, got 11"},
        {R"("mode": "Fly")", "field 'mode': must be one of \"Walk\", \"Run\", got the string \"Fly\""},
        {R"("mode": 2)", "field 'mode': must be one of \"Walk\", \"Run\", got the number 2"},
        {R"("kind": "Taxi")", "field 'kind': must be one of \"Bus\", \"Tram\", got \"Taxi\""},
        {R"("start": null)", "field 'start': must refer to an object, got none"},
        {R"("stops": [])", "field 'stops': must list at least one element, got none"},
        {R"("scene": "../etc")", "field 'scene': must be a plain relative name"},
        {R"("target": {"ref": "Stop"})", "field 'target': must be an object with a RuleTarget, 'Stop' has none"},
        {R"("low": 2)", "field 'high': must be at least low (2), got 1"},
        {R"("sped": 3)", "field 'sped': there is no such field"},
    };
    for (const Case& c : cases) {
        const auto errors = checkFolder(probeScene(c.fields));
        // One broken rule must give one error, without others that follow from it. The test stops
        // here on a mismatch, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.fields;
        EXPECT_NE(errors[0].find(cat("scenes/Start.json: object 'Stop/Probe': component 'RuleProbe': ", c.rule)),
                  std::string::npos)
            << errors[0];
    }
}

// The folder is completely empty, so there is not even a scenes folder to look in.
TEST_F(SceneBuilderTest, AFolderWithoutTheStartSceneIsNotSound) {
    const auto empty = tempDir() / "empty";
    std::filesystem::create_directories(empty);
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = empty.string();
    restart(cfg);
    const auto errors = engine().validateData("Start");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the start scene 'Start' is not in the data folder"), std::string::npos) << errors[0];
}

// Built by hand: no recursion here either, or the test would be what overflows.
Json nestedChildren(int depth) {
    // The result is depth objects named N, one inside the other, with Leaf innermost: depth + 1
    // nested objects in all.
    Json root = Json::object();
    Json* at = &root;
    for (int i = 0; i < depth; ++i) {
        (*at)["name"] = "N";
        (*at)["children"] = Json::array({Json::object()});
        // The pointer stays good because each children array is built with its one element and
        // never grows afterwards.
        at = &(*at)["children"][0];
    }
    (*at)["name"] = "Leaf";
    // Moved and not copied, since copying a Json walks its nesting recursively.
    return Json{{"objects", Json::array({std::move(root)})}};
}

TEST_F(SceneBuilderTest, DeepNestingIsRefusedBeforeAnythingRecurses) {
    std::string err;
    // Deep enough to have crashed a recursive walk, in children and in a field value.
    EXPECT_EQ(engine().loadSceneFromJson(nestedChildren(30000), "deep", LoadSceneMode::Additive, err), nullptr);
    EXPECT_NE(err.find("the data nests deeper than 256 levels"), std::string::npos) << err;

    Json deepValue = Json::array();
    Json* at = &deepValue;
    // Each turn adds an empty array to the innermost one and steps into it, so the nesting grows
    // without recursion.
    for (int i = 0; i < 300000; ++i) at = &at->emplace_back(Json::array());
    Json doc = Json::parse(R"({"objects": [{"name": "X", "components": [{"type": "RuleProbe"}]}]})");
    doc["objects"][0]["components"][0]["start"] = std::move(deepValue);
    EXPECT_EQ(engine().loadSceneFromJson(doc, "deep", LoadSceneMode::Additive, err), nullptr);
    EXPECT_NE(err.find("the data nests deeper than 256 levels"), std::string::npos) << err;

    // Objects may nest 100 deep, within the JSON limit.
    EXPECT_EQ(engine().loadSceneFromJson(nestedChildren(101), "deep", LoadSceneMode::Additive, err), nullptr);
    // Each object adds two JSON levels, its children array and itself. With 101 that makes about
    // 205 levels, under 256, so it is the limit on objects that refuses these 102. With 99 there
    // are exactly 100 objects, which is still allowed.
    EXPECT_NE(err.find("objects nest deeper than 100 levels"), std::string::npos) << err;
    EXPECT_NE(engine().loadSceneFromJson(nestedChildren(99), "fine", LoadSceneMode::Additive, err), nullptr) << err;
    // Ninety-nine N in a row lead to Leaf, so finding it shows that the whole chain was built and
    // not cut short.
    std::string path = "N";
    for (int i = 1; i < 99; ++i) path += "/N";
    EXPECT_NE(engine().findByPath(path + "/Leaf"), nullptr) << path;
}

}  // namespace
}  // namespace cb::test
