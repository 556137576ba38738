/*
 * Gives UI tests their scenes and their finger. SetUp registers the component types first, a scene
 * is then loaded from a JSON fixture, and each pointer helper queues one event and runs one frame
 * so the input is processed before the test looks. Clicks reach the test through listeners that
 * append button names to a shared list.
 */
#include "tests/engine/ui/ui_fixture.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/json_values.h"
#include "engine/core/type_of.h"
#include "engine/ui/register_ui.h"

namespace cb::test {

void ClickLog::methods(MethodTable& m) {
    m.add("Hit", &ClickLog::Hit);
    m.add("Add", &ClickLog::Add);
    m.add("SetLevel", &ClickLog::SetLevel);
    m.add("Say", &ClickLog::Say);
}

void UiTest::SetUp() {
    EngineTest::SetUp();
    registerUiComponents();
    registerComponent<ClickLog>("ClickLog");
}

std::string UiTest::tryLoadScene(const std::string& name) {
    std::ifstream in(repoPath("tests/data/scenes/" + name + ".json"));
    if (!in) return "cannot open the fixture " + name;
    // With exceptions turned off, malformed JSON yields a discarded value, which the next check
    // turns into an error string.
    const Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) return "the fixture " + name + " is not JSON";
    std::string err;
    engine().loadSceneFromJson(doc, name, LoadSceneMode::Single, err);
    return err;
}

void UiTest::loadScene(const std::string& name) {
    const std::string err = tryLoadScene(name);
    ASSERT_EQ(err, "");
}

GameObject& UiTest::object(const std::string& path) {
    GameObject* go = engine().findByPath(path);
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
}

void UiTest::press(Vec2 at) {
    engine().input().queuePointer(at, true);
    frames(1);
}

void UiTest::moveTo(Vec2 at) {
    engine().input().queuePointer(at, true);
    frames(1);
}

void UiTest::release(Vec2 at) {
    engine().input().queuePointer(at, false);
    frames(1);
}

void UiTest::tap(Vec2 at) {
    press(at);
    release(at);
}

void UiTest::listenToButtons() {
    for (Button* b : findObjectsOfType<Button>()) {
        // The name is copied into the listener because the listener outlives this loop. Calling
        // this twice on one scene would record each click twice.
        const std::string name = b->gameObject()->name;
        b->onClick.addListener([this, name] { clicks.push_back(name); });
    }
}

}  // namespace cb::test
