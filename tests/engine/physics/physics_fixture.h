#pragma once
// A headless engine with the physics components, helpers to build small
// worlds in code, and a behaviour that writes every contact hook to a log.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// "<label>.enter(<other object>)", ".exit(…)", ".hit(…)" in call order.
std::vector<std::string>& contactLog();
std::string contactLogText();
std::size_t logCount(const std::string& line);

class ContactLog : public Behaviour {
public:
    std::string label = "log";
    // Called after logging, to let a test act from inside a hook.
    std::function<void(Collider&)> onEnter, onExit;
    std::function<void(Collision&)> onHit;
    Collision lastHit;  // a copy of the last collision received

    void fields(FieldVisitor& f) override { f("label", label); }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& c) override;
};

class PhysicsTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {PhysicsWorld::entry()}; }
    void SetUp() override;

    PhysicsWorld& world() { return PhysicsWorld::get(); }
    GameObject* object(const std::string& name, const Vec3& position = Vec3(0), Transform* parent = nullptr);
    BoxCollider* box(GameObject* go, const Vec3& size = Vec3(1), bool trigger = false);
    Rigidbody* body(GameObject* go, bool kinematic = false, bool gravity = true);
    ContactLog* listen(GameObject* go, const std::string& label);
    // A static 100 × 1 × 100 box whose top is at y = 0.
    GameObject* ground(int layer = 0);
    // Loads a scene document; fails the test (and returns null) on a load error.
    Scene* loadJson(const std::string& json, std::string* error = nullptr);
};

}  // namespace cb::test
