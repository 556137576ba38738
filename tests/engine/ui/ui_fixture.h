#pragma once
// Fixture for UI tests: the UI components registered, scenes from
// tests/data/scenes/ui_*.json, and a finger to press with.
#include <string>
#include <vector>

#include "engine/core/json_values.h"
#include "engine/core/scene_builder.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// A target for handlers bound in scene data.
class ClickLog : public Behaviour {
public:
    int hits = 0;
    int sum = 0;
    std::vector<float> levels;
    std::vector<std::string> said;
    void Hit() { ++hits; }
    void Add(int n) { sum += n; }
    void SetLevel(float v) { levels.push_back(v); }
    void Say(const std::string& s) { said.push_back(s); }
    static void methods(MethodTable& m);
};

class UiTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {UiRoot::entry(), UiInput::entry()}; }
    void SetUp() override;

    // Loads tests/data/scenes/<name>.json as the only scene; fails the test on a load error.
    void loadScene(const std::string& name);
    // Same, returning the load error (empty when it loaded).
    std::string tryLoadScene(const std::string& name);
    GameObject& object(const std::string& path);
    template <class T>
    T& get(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }

    // One frame each: the pointer goes down, moves while held, comes up.
    void press(Vec2 at);
    void moveTo(Vec2 at);
    void release(Vec2 at);
    // Down and up on two frames.
    void tap(Vec2 at);

    // Names of clicked buttons, in order, for every button of the loaded scenes.
    std::vector<std::string> clicks;
    void listenToButtons();
};

}  // namespace cb::test
