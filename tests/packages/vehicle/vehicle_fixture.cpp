/*
 * Brings up the engine with the vehicle package's components, then gives tests ways to load a
 * scene, spawn a bus and drive it by stepping frames. Loading replaces the current scene, so it
 * comes before spawning. Failures surface as gtest assertions, a returned string or exceptions,
 * depending on the helper.
 */
#include "tests/packages/vehicle/vehicle_fixture.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/json_values.h"
#include "engine/core/resources.h"
#include "engine/physics/register_physics.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"
#include "packages/vehicle/register_vehicle.h"

namespace cb::test {

void VehicleTest::SetUp() {
    EngineTest::SetUp();
    registerPhysicsComponents();
    registerRenderComponents();
    registerUiComponents();
    registerVehicleComponents();
    // The mode is set on the class, not on one bus, so a test that picks Tilt or Wheel must not
    // pass it on to the next.
    VehicleController::setSteeringMode(SteeringMode::Buttons);
}

void VehicleTest::loadScene(const std::string& name) {
    std::ifstream in(repoPath("tests/data/scenes/" + name + ".json"));
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(in) << "cannot open the fixture " << name;
    const Json doc = Json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << name << " is not JSON";
    std::string err;
    engine().loadSceneFromJson(doc, name, LoadSceneMode::Single, err);
    ASSERT_EQ(err, "");
}

std::string VehicleTest::tryLoadJson(const std::string& json) {
    std::string err;
    // This parse throws on malformed JSON, so the returned string covers only scene errors.
    engine().loadSceneFromJson(Json::parse(json), "vehicle_test", LoadSceneMode::Single, err);
    return err;
}

VehicleController* VehicleTest::spawnBus(const Vec3& position, const Quat& rotation, bool settle) {
    GameObject* tmpl = Resources::load("vehicle/Bus");
    // ASSERT macros need a void function, hence the exceptions here.
    if (!tmpl) throw std::runtime_error("no bus prefab");
    GameObject* bus = instantiate(*tmpl, position, rotation);
    auto* v = bus->getComponent<VehicleController>();
    if (!v) throw std::runtime_error("the bus prefab has no VehicleController");
    if (settle) seconds(1.5f);
    return v;
}

GameObject& VehicleTest::object(const std::string& path) {
    GameObject* go = engine().findByPath(path);
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
}

void VehicleTest::hold(VehicleController& bus, const VehicleControls& c, float s) {
    // Rounds to whole frames at 60 per second: 1.5 s gives 90.
    const int n = static_cast<int>(std::lround(s * 60));
    for (int i = 0; i < n; ++i) {
        bus.controls = c;
        frames(1);
    }
}

float VehicleTest::accelerateTo(VehicleController& bus, float speed, float limit) {
    const double start = engine().time().time;
    // Checked before each frame, so a bus already at speed returns 0; full throttle stays set
    // afterwards.
    while (bus.speed() < speed && engine().time().time - start < limit) {
        bus.controls = VehicleControls{1, 0, 0, 0};
        frames(1);
    }
    return static_cast<float>(engine().time().time - start);
}

float VehicleTest::yawDegrees(const Transform& t) {
    const Vec3 f = t.forward();
    // Heading from +z towards +x: forward (1, 0, 0) gives 90, and the range wraps at ±180.
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace cb::test
