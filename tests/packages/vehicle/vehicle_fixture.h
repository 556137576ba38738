#pragma once
// A headless engine with physics, render, UI and vehicle components, the
// fixture scenes tests/data/scenes/vehicle_*.json (flat ground with a camera;
// a 10 % slope rising towards +z) and the bus prefab
// tests/data/resources/vehicle/Bus.json.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class VehicleTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override {
        return {PhysicsWorld::entry(), UiRoot::entry(), UiInput::entry(), RenderSystem::entry()};
    }
    void SetUp() override;

    // Loads tests/data/scenes/<name>.json as the only scene; fails the test on a load error.
    void loadScene(const std::string& name);
    // The load error of a scene document (empty when it loaded).
    std::string tryLoadJson(const std::string& json);
    // A copy of the bus prefab, standing where it is put once it has settled.
    VehicleController* spawnBus(const Vec3& position = Vec3(0), const Quat& rotation = Quat(1, 0, 0, 0),
                                bool settle = true);
    GameObject& object(const std::string& path);

    // Holds the controls for a while of game time.
    void hold(VehicleController& bus, const VehicleControls& c, float s);
    // Keeps the bus at full throttle until it is going `speed` m/s (or gives up after `limit` s); returns the time taken.
    float accelerateTo(VehicleController& bus, float speed, float limit = 30);

    static float yawDegrees(const Transform& t);
    static float uprightness(const Transform& t) { return t.up().y; }
};

}  // namespace cb::test
