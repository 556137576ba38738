// Scene loads spread over frames: the file is parsed off the main thread, the
// objects are built a slice per frame, progress follows the work, and nothing
// wakes before the whole scene is built and its references resolved.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/scene_builder.h"
#include "engine/core/scene_load_work.h"
#include "engine/core/type_of.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

// Says in Awake whether its reference is already set.
class RefProbe : public Behaviour {
public:
    std::string label;
    Ref<GameObject> other;
    void fields(FieldVisitor& f) override {
        f("label", label);
        f("other", other);
    }
    void Awake() override { journal().add(label + (other ? ".sees " + other->name : ".blind")); }
};

// Six objects, nested, each probe referring to an object built before or
// after it: five references.
const char* const kStreet = R"({"objects": [
  {"name": "First", "components": [{"type": "RefProbe", "label": "1", "other": {"ref": "Last"}}]},
  {"name": "Street", "components": [{"type": "RefProbe", "label": "2", "other": {"ref": "Street/Lamp2/Bulb"}}],
   "children": [
     {"name": "Lamp1", "components": [{"type": "RefProbe", "label": "3", "other": {"ref": "Street"}}]},
     {"name": "Lamp2", "children": [
       {"name": "Bulb", "components": [{"type": "RefProbe", "label": "5", "other": {"ref": "First"}}]}]}]},
  {"name": "Last", "components": [{"type": "RefProbe", "label": "6", "other": {"ref": "Street/Lamp1"}}]}
]})";

}  // namespace

class SceneLoadWorkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerTestComponents();
        registerComponent<RefProbe>("RefProbe");
        journal().clear();
    }
    // Restarts the engine on a data folder holding scenes/Street.json.
    void restartWith(SceneLoadSettings load) {
        const auto data = tempDir() / "data";
        std::filesystem::create_directories(data / "scenes");
        std::ofstream(data / "scenes" / "Street.json") << kStreet;
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = data.string();
        cfg.sceneLoad = load;
        restart(cfg);
    }
};

TEST_F(SceneLoadWorkTest, FixedSlicesBuildThenResolveThenHoldAtPointNine) {
    restartWith(SceneLoadSettings::deterministic(2));
    auto op = engine().loadSceneAsync("Street", LoadSceneMode::Single);
    op->allowSceneActivation = false;
    // Two objects a frame for three frames, then two references a frame.
    const float expected[] = {0.1f + 0.7f * 2 / 6, 0.1f + 0.7f * 4 / 6, 0.8f, 0.8f + 0.1f * 2 / 5,
                              0.8f + 0.1f * 4 / 5, 0.9f, 0.9f, 0.9f};
    for (float p : expected) {
        frames(1);
        EXPECT_NEAR(op->progress(), p, 1e-5) << "frame " << engine().time().frameCount;
        EXPECT_EQ(engine().findByPath("First"), nullptr) << "nothing of a loading scene is live";
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(journal().lines.empty());
    op->allowSceneActivation = true;
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(journal().joined(), "1.sees Last 2.sees Bulb 3.sees Street 5.sees First 6.sees Lamp1");
}

TEST_F(SceneLoadWorkTest, TheDeterministicDefaultBuildsAWholeSceneInTheFrameAfterTheRequest) {
    restartWith(SceneLoadSettings::deterministic());
    auto op = engine().loadSceneAsync("Street", LoadSceneMode::Single);
    frames(1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(journal().lines.size(), 5u);
}

// Two loads together stall a frame no longer than one: the second waits
// while the first uses the frame's slice.
TEST_F(SceneLoadWorkTest, LoadsInProgressShareOneBudget) {
    restartWith(SceneLoadSettings::deterministic(2));
    std::ofstream(tempDir() / "data" / "scenes" / "Tiny.json") << R"({"objects": [{"name": "Tiny"}]})";
    auto street = engine().loadSceneAsync("Street", LoadSceneMode::Additive);
    auto tiny = engine().loadSceneAsync("Tiny", LoadSceneMode::Additive);
    frames(5);  // the street's six objects and four of its five references
    EXPECT_FLOAT_EQ(tiny->progress(), 0.1f) << "parsed, nothing built";
    frames(1);  // the street's last reference leaves room for the tiny scene
    EXPECT_FLOAT_EQ(street->progress(), 0.9f);
    EXPECT_FLOAT_EQ(tiny->progress(), 0.9f);
    frames(1);
    EXPECT_TRUE(street->isDone() && tiny->isDone());
    EXPECT_NE(engine().findByPath("Tiny"), nullptr);
}

// The windowed setting: the parse is polled, slices are bounded by the
// clock. Only the outcome is checked, never how many frames it took.
TEST_F(SceneLoadWorkTest, TimeBudgetAndPolledParseFinishWithTheSameScene) {
    restartWith(SceneLoadSettings{});
    auto op = engine().loadSceneAsync("Street", LoadSceneMode::Single);
    float last = 0;
    for (int i = 0; i < 5000 && !op->isDone(); ++i) {
        frames(1);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(op->isDone()) << op->error();
    EXPECT_EQ(journal().joined(), "1.sees Last 2.sees Bulb 3.sees Street 5.sees First 6.sees Lamp1");
}

TEST_F(SceneLoadWorkTest, ALoadCutShortByTheEngineGoingAwayLeavesNothing) {
    restartWith(SceneLoadSettings::deterministic(1));
    auto op = engine().loadSceneAsync("Street", LoadSceneMode::Single);
    frames(3);
    engine_.reset();  // the operation outlives the engine; its objects do not
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(journal().lines.empty());
}

// Building one object per step, freeing each description once built, gives
// the same objects, fields and references as building the document at once.
TEST_F(SceneLoadWorkTest, SlicedBuildMatchesTheWholeBuild) {
    const Json doc = Json::parse(kStreet);
    Json withPrefab = doc;
    withPrefab["objects"].push_back({{"name", "Copy"}, {"prefab", "core/Crate"}});

    SceneBuilder whole(engine(), "scenes/Street.json");
    std::vector<GameObject*> wholeRoots;
    ASSERT_TRUE(whole.build(withPrefab, nullptr, wholeRoots)) << whole.error();

    SceneBuilder sliced(engine(), "scenes/Street.json");
    ASSERT_TRUE(sliced.begin(Json(withPrefab), nullptr));  // a copy to take over and free as it goes
    int slices = 0;
    for (;;) {
        SliceBudget one = SliceBudget::steps(1);
        const auto step = sliced.step(one);
        ++slices;
        ASSERT_NE(step, SceneBuilder::Step::Failed) << sliced.error();
        if (step == SceneBuilder::Step::Done) break;
    }
    EXPECT_EQ(slices, 7 + 5);  // seven objects (the prefab copy is one), five references
    const std::vector<GameObject*> slicedRoots = sliced.takeRoots();
    ASSERT_EQ(slicedRoots.size(), wholeRoots.size());
    for (std::size_t i = 0; i < wholeRoots.size(); ++i)
        EXPECT_EQ(dumpObject(*slicedRoots[i]), dumpObject(*wholeRoots[i])) << wholeRoots[i]->name;
    for (GameObject* r : wholeRoots) delete r;
    for (GameObject* r : slicedRoots) delete r;
}

TEST_F(SceneLoadWorkTest, AFaultFoundInALaterSliceFailsTheLoadAndFreesEverything) {
    struct Case {
        const char* lastObject;
        const char* error;
    };
    for (const Case& c : {Case{R"({"name": "Last", "components": [{"type": "NoSuchThing"}]})",
                               "object 'Last': 'NoSuchThing' is not a known component"},
                          Case{R"({"name": "Last", "components": [{"type": "RefProbe", "other": {"ref": "Nowhere"}}]})",
                               "object 'Last': component 'RefProbe': field 'other': reference 'Nowhere' resolves to "
                               "nothing"}}) {
        Json doc = Json::parse(kStreet);
        doc["objects"].back() = Json::parse(c.lastObject);
        SceneBuilder b(engine(), "scenes/Street.json");
        ASSERT_TRUE(b.begin(doc, nullptr));
        SceneBuilder::Step step = SceneBuilder::Step::More;
        int slices = 0;
        while (step == SceneBuilder::Step::More) {
            SliceBudget two = SliceBudget::steps(2);
            step = b.step(two);
            ++slices;
        }
        EXPECT_EQ(step, SceneBuilder::Step::Failed);
        EXPECT_GE(slices, 3) << "the fault lies in the third slice or later";
        EXPECT_NE(b.error().find(cat("scenes/Street.json: ", c.error)), std::string::npos) << b.error();
        EXPECT_TRUE(b.takeRoots().empty());
    }
    EXPECT_TRUE(journal().lines.empty());
}

TEST(SceneObjectCountTest, CountsNestedObjectsAndIgnoresMalformedParts) {
    EXPECT_EQ(countSceneObjects(Json::parse(kStreet)), 6u);
    EXPECT_EQ(countSceneObjects(Json::parse(R"({"objects": [1, {"children": "x"}, {"children": [{}]}]})")), 4u);
    EXPECT_EQ(countSceneObjects(Json::parse(R"({"objects": {}})")), 0u);
    EXPECT_EQ(countSceneObjects(Json::parse("[]")), 0u);
}

}  // namespace cb::test
