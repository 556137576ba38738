/*
 * Builds small physics scenes for the tests and records what their contact hooks report. The
 * ContactLog hooks append one line each to a single process-wide log, then call the test's
 * callback, so a test can read the order of calls and also act from inside a hook. The builders
 * create engine objects, and `SetUp` must have registered the component kinds before a scene
 * document can name them.
 */
#include "tests/engine/physics/physics_fixture.h"

#include <algorithm>

#include "engine/core/json_values.h"
#include "engine/core/type_of.h"
#include "engine/physics/register_physics.h"

namespace cb::test {

std::vector<std::string>& contactLog() {
    static std::vector<std::string> log;
    return log;
}

std::string contactLogText() {
    std::string out;
    for (const auto& l : contactLog()) out += (out.empty() ? "" : " ") + l;
    return out;
}

// Counts whole lines that match exactly, so a label that is part of another is not counted with
// it.
std::size_t logCount(const std::string& line) {
    return static_cast<std::size_t>(std::count(contactLog().begin(), contactLog().end(), line));
}

void ContactLog::OnTriggerEnter(Collider& other) {
    contactLog().push_back(label + ".enter(" + other.gameObject()->name + ")");
    if (onEnter) onEnter(other);
}

void ContactLog::OnTriggerExit(Collider& other) {
    contactLog().push_back(label + ".exit(" + other.gameObject()->name + ")");
    if (onExit) onExit(other);
}

void ContactLog::OnCollisionEnter(Collision& c) {
    contactLog().push_back(label + ".hit(" + c.gameObject()->name + ")");
    // The copy is taken before the callback runs, so the callback can already read it.
    lastHit = c;
    if (onHit) onHit(c);
}

void PhysicsTest::SetUp() {
    EngineTest::SetUp();
    registerPhysicsComponents();
    registerComponent<ContactLog>("ContactLog");
    // The log is static and outlives each test, so old lines must be cleared.
    contactLog().clear();
}

GameObject* PhysicsTest::object(const std::string& name, const Vec3& position, Transform* parent) {
    GameObject* go = engine().createObject(name, parent);
    go->transform()->setPosition(position);
    return go;
}

BoxCollider* PhysicsTest::box(GameObject* go, const Vec3& size, bool trigger) {
    auto* b = go->addComponent<BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return b;
}

Rigidbody* PhysicsTest::body(GameObject* go, bool kinematic, bool gravity) {
    auto* rb = go->addComponent<Rigidbody>();
    rb->setIsKinematic(kinematic);
    rb->setUseGravity(gravity);
    return rb;
}

ContactLog* PhysicsTest::listen(GameObject* go, const std::string& label) {
    auto* l = go->addComponent<ContactLog>();
    l->label = label;
    return l;
}

GameObject* PhysicsTest::ground(int layer) {
    GameObject* g = object("ground", Vec3(0, -0.5f, 0));
    g->layer = layer;
    box(g, Vec3(100, 1, 100));
    return g;
}

Scene* PhysicsTest::loadJson(const std::string& json, std::string* error) {
    std::string err;
    Scene* s = engine().loadSceneFromJson(Json::parse(json), "physics_test", LoadSceneMode::Single, err);
    // A caller that passes `error` judges the result itself; otherwise a refused scene fails the
    // test here.
    if (error) *error = err;
    else if (!s) ADD_FAILURE() << err;
    return s;
}

}  // namespace cb::test
