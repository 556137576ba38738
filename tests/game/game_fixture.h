#pragma once
// Game tests: a headless engine with every component type registered.
#include "engine/core/json_values.h"
#include "engine/register_engine_components.h"
#include "game/register_game_components.h"
#include "packages/register_package_components.h"
#include "packages/system_list.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class GameTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return systemList(); }
    void SetUp() override {
        EngineTest::SetUp();
        registerEngineComponents();
        registerPackageComponents();
        registerGameComponents();
    }
    // Loads a scene of the test data in Single mode and runs until it is in.
    Scene* load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        auto op = engine().loadSceneAsync(name, mode);
        for (int i = 0; i < 10 && !op->isDone(); ++i) frames(1);
        EXPECT_TRUE(op->isDone()) << name << ": " << op->error();
        return engine().sceneByName(name);
    }
    // Builds a small scene written in the test itself, in Single mode.
    Scene* scene(const char* json) {
        std::string err;
        Scene* s = engine().loadSceneFromJson(Json::parse(json), "Inline", LoadSceneMode::Single, err);
        EXPECT_TRUE(s) << err;
        return s;
    }
    template <class T>
    T* find(const std::string& path) {
        GameObject* go = engine().findByPath(path);
        EXPECT_TRUE(go) << "no object " << path;
        return go ? go->getComponent<T>() : nullptr;
    }
};

}  // namespace cb::test
