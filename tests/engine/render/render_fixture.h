/*
 * Creates objects through the running engine and hands tests bare component pointers, from which
 * they reach the object and its transform. Objects come either from the builders, one at a time,
 * or from a scene file whose objects find() then looks up by path. Failures are reported with
 * EXPECT, since ASSERT cannot be used in functions that return a value, so a helper carries on
 * after one and may return null.
 */
#pragma once
// A headless engine with the render components registered, and small
// builders for cameras and boxes.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render.h"
#include "engine/render/render_system.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class RenderTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {RenderSystem::entry()}; }
    void SetUp() override {
        EngineTest::SetUp();
        registerRenderComponents();
    }

    Camera* makeCamera(const std::string& name, Vec3 position = {0, 0, 0}, Vec3 euler = {0, 0, 0},
                       const std::string& tag = "Untagged") {
        GameObject* go = engine().createObject(name);
        go->tag = tag;
        go->transform()->setPosition(position);
        go->transform()->setEulerAngles(euler);
        return go->addComponent<Camera>();
    }

    // Builds tests/data/scenes/<name>.json as an additive scene.
    Scene* loadFixture(const std::string& name) {
        std::ifstream in(repoPath("tests/data/scenes/" + name + ".json"));
        // The last argument turns exceptions off: a missing or malformed file gives a discarded
        // value, which the next check reports by name.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << name;
        std::string error;
        Scene* s = engine().loadSceneFromJson(doc, name, LoadSceneMode::Additive, error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    template <class T>
    T* find(const std::string& path) {
        GameObject* go = engine().findByPath(path);
        EXPECT_TRUE(go) << path;
        // A missing object fails the test above and still returns null here.
        return go ? go->getComponent<T>() : nullptr;
    }

    // A renderer whose local box is `size` around the object's position.
    MeshRenderer* makeBox(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}) {
        GameObject* go = engine().createObject(name);
        go->transform()->setPosition(position);
        auto* r = go->addComponent<MeshRenderer>();
        r->localBounds = Bounds{{0, 0, 0}, size};
        return r;
    }
};

}  // namespace cb::test
