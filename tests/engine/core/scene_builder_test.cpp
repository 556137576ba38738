// Loading scenes and templates from JSON: the two phases, references, prefabs,
// dumps, and one clear error for each kind of bad data.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/json_values.h"
#include "engine/core/scene_builder.h"
#include "engine/ui/ui_elements.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Drives JSON loading from both ends: literal text goes straight to loadSceneFromJson to provoke
// faults, while named scenes go through loadSceneAsync and are then inspected as live objects.
// loadNamed steps frames until the load completes, and loadError demands a null scene and hands
// back the message. The scene, prefab and dump tests share core_A, whose Copy object supplies the
// references checked after copying and after dumping. The validation test instead writes its own
// data folder and restarts the engine on it. Lifecycle calls land in the shared journal, which is
// emptied before each test.
class DataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Component types are looked up by name during a load, so they must be registered first;
        // an unregistered name fails as 'Nope' does in the bad-data table.
        registerTestComponents();
        journal().clear();
    }
    // The text must be well-formed JSON, because Json::parse throws before the engine sees it;
    // only the content may be wrong. The name "Bad" is what puts scenes/Bad.json in the messages.
    // If a load wrongly succeeds, the check here fails but the test carries on to the next case.
    std::string loadError(const std::string& json) {
        std::string err;
        Scene* s = engine().loadSceneFromJson(Json::parse(json), "Bad", LoadSceneMode::Additive, err);
        EXPECT_EQ(s, nullptr);
        return err;
    }
    Scene* loadNamed(const std::string& name) {
        auto op = engine().loadSceneAsync(name, LoadSceneMode::Single);
        // A failed load never becomes done, so the cap of ten frames keeps it from looping forever
        // and lets the error be printed.
        for (int i = 0; i < 10 && !op->isDone(); ++i) frames(1);
        EXPECT_TRUE(op->isDone()) << op->error();
        return engine().sceneByName(name);
    }
};

TEST_F(DataTest, SceneFileBuildsObjectsFieldsTransformsAndEvents) {
    ASSERT_TRUE(loadNamed("core_A"));
    GameObject* root = engine().findByPath("Root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tag, "Respawn");
    EXPECT_EQ(root->layer, 3);
    EXPECT_NEAR(glm::distance(root->transform()->position(), Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(root->transform()->forward(), Vec3(1, 0, 0)), 0, 1e-5);  // yaw 90
    EXPECT_EQ(root->getComponent<Recorder>()->label, "A");
    // The lookup has to find inactive objects too, otherwise this would dereference null.
    EXPECT_FALSE(engine().findByPath("Root/Child")->activeInHierarchy());
    // The inactive child never woke.
    EXPECT_EQ(journal().joined(), "A.Awake A.OnEnable A.Start");

    // Bound calls run in order: Ping, then the root hides itself.
    auto* button = engine().findByPath("Root/Button")->getComponent<Button>();
    // Both bound calls finish inside press, with no frame run in between. The journal already
    // holds the wake-up lines, so the checks below read it from the end: OnDisable last, Ping just
    // before it.
    EXPECT_TRUE(button->press());
    EXPECT_EQ(journal().lines.back(), "A.OnDisable");
    EXPECT_EQ(journal().lines[journal().lines.size() - 2], "A.Ping");
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(DataTest, PrefabCopiesPointAtTheirOwnParts) {
    ASSERT_TRUE(loadNamed("core_A"));
    GameObject* copy = engine().findByPath("Copy");
    ASSERT_TRUE(copy);
    auto* l = copy->getComponent<Linker>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->self.get(), copy);
    EXPECT_EQ(l->lid.get(), copy->transform()->find("Lid"));
    ASSERT_EQ(l->segments.size(), 1u);
    // Redirection must also reach references nested inside list elements, not just top-level
    // fields.
    EXPECT_EQ(l->segments[0].from.get(), copy);
    EXPECT_FLOAT_EQ(l->segments[0].weight, 2.5f);
    EXPECT_EQ(l->labels, (std::vector<std::string>{"a", "b"}));

    // The template itself stays out of every scene, and a second copy is separate.
    GameObject* tmpl = Resources::load("core/Crate");
    ASSERT_TRUE(tmpl);
    EXPECT_FALSE(tmpl->activeInHierarchy());
    GameObject* again = instantiate(*tmpl, Vec3{0, 5, 0}, Quat{1, 0, 0, 0});
    EXPECT_EQ(again->getComponent<Linker>()->self.get(), again);
    // Making copies must leave the template's own references alone; if they were rewritten, later
    // copies would start from the wrong targets.
    EXPECT_EQ(tmpl->getComponent<Linker>()->self.get(), tmpl);
}

TEST_F(DataTest, DumpWritesTheSameFieldsBack) {
    ASSERT_TRUE(loadNamed("core_A"));
    Json d = dumpObject(*engine().findByPath("Copy"));
    const Json& linker = d["components"][0];
    EXPECT_EQ(linker["type"], "Linker");
    // References are written as full paths from the scene root. One to an object needs only "ref",
    // while one to a component also names its type, as with lid.
    EXPECT_EQ(linker["self"]["ref"], "Copy");
    EXPECT_EQ(linker["lid"]["ref"], "Copy/Lid");
    EXPECT_EQ(linker["lid"]["component"], "Transform");
    EXPECT_TRUE(jsonNear(linker["segments"][0]["weight"], 2.5));
    EXPECT_TRUE(jsonNear(d["position"], Json::array({10, 0, 0})));
    EXPECT_EQ(d["children"][0]["name"], "Lid");
}

TEST_F(DataTest, BadDataGivesOneErrorNamingFileObjectAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages are matched as substrings, so some rows give the whole text and others just the
    // telling part. Nested places are spelled out: object 'X/Y' is a child, and segments[0].weight
    // is a field of the first list element.
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "scenes/Bad.json: object 'X': 'Nope' is not a known component"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "lable": "typo"}]}]})",
         "scenes/Bad.json: object 'X': component 'Recorder': field 'lable': there is no such field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "label": 3}]}]})",
         "scenes/Bad.json: object 'X': component 'Recorder': field 'label': expected a string, got the number 3"},
        {R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [{"type": "Linker", "self": {"ref": "X/Z"}}]}]}]})",
         "scenes/Bad.json: object 'X/Y': component 'Linker': field 'self': reference 'X/Z' resolves to nothing"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Linker", "lid": {"ref": "X", "component": "Recorder"}}]}]})",
         "field 'lid': reference 'X' has no Recorder"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Linker", "tint": [1, 2]}]}]})",
         "field 'tint': expected a colour (an array of 4 numbers)"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Linker", "segments": [{"weight": "heavy"}]}]}]})",
         "field 'segments[0].weight': expected a number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Button", "onClick": [{"target": {"ref": "X"}, "method": "Explode"}]}]}]})",
         "field 'onClick[0]': the target has no operation 'Explode'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Button", "onClick": [{"target": {"ref": "X"}, "method": "SetActive", "arg": "yes"}]}]}]})",
         "'SetActive' takes a bool"},
        {R"({"objects": [{"name": "X", "colour": 1}]})", "object 'X': unknown key 'colour'"},
        {R"({"objects": [{"components": []}]})", "an object has no \"name\""},
        {R"({"objects": [{"name": "X", "layer": 40}]})", "\"layer\" must be between 0 and 31"},
        {R"({"objects": [{"name": "X", "prefab": "core/Missing"}]})", "prefab 'core/Missing': there is no resource 'core/Missing'"},
        {R"({"objects": [{"name": "X", "prefab": "../../etc/passwd"}]})", "is not a valid resource path"},
        {R"({"objects": [{"name": "X", "prefab": "core/Self"}]})", "resource 'core/Self' contains itself"},
        {R"({"objects": [{"name": "X", "look": "core/Missing"}]})", "object 'X': look 'core/Missing': there is no resource"},
        {R"({"objects": [{"name": "X", "look": "core/Crate", "prefab": "core/Crate"}]})", "either a \"prefab\" copy or takes a \"look\""},
        {R"({"objects": [{"name": "X", "look": "core/Crate", "children": []}]})", "made from a look cannot list its own"},
        {R"({"things": []})", "expected an object with an \"objects\" list"},
    };
    for (const Case& c : cases) {
        const std::string err = loadError(c.json);
        EXPECT_NE(err.find(c.message), std::string::npos) << "data: " << c.json << "\nerror: " << err;
    }
    // Nothing of the broken scenes is left behind or awake.
    EXPECT_EQ(engine().sceneByName("Bad"), nullptr);
    // Several rows name a valid Recorder beside the fault, so an empty journal shows that nothing
    // wakes before the whole scene has been accepted.
    EXPECT_TRUE(journal().lines.empty());
}

TEST_F(DataTest, ValidateDataFindsEveryBrokenFile) {
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = tempDir().string();
    std::filesystem::create_directories(tempDir() / "scenes");
    std::filesystem::create_directories(tempDir() / "resources" / "x");
    // Each temporary stream closes at the end of its statement, so the files are complete on disk
    // before the restart.
    std::ofstream(tempDir() / "scenes" / "Good.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(tempDir() / "scenes" / "Torn.json") << R"({"objects": [{"name": )";
    // Two roots would be fine in a scene, but a resource must have exactly one.
    std::ofstream(tempDir() / "resources" / "x" / "Two.json") << R"({"objects": [{"name": "A"}, {"name": "B"}]})";
    restart(cfg);
    const auto errors = engine().validateData("Good");
    // Exactly two errors also proves that Good.json adds none. The assertion must stop the test
    // here, since both entries are indexed next; joining them makes their order irrelevant.
    ASSERT_EQ(errors.size(), 2u);
    std::string all = errors[0] + "\n" + errors[1];
    EXPECT_NE(all.find("Torn.json: not valid JSON"), std::string::npos) << all;
    EXPECT_NE(all.find("exactly one root object"), std::string::npos) << all;
}

}  // namespace cb::test
