/*
 * Starts every navigation test with the components registered and a scene active that has no mesh,
 * and offers helpers that load scenes, place agents and measure paths.
 */
#include "tests/engine/nav/nav_fixture.h"

#include "engine/core/json_values.h"
#include "engine/nav/register_nav.h"

namespace cb::test {

void NavTest::SetUp() {
    EngineTest::SetUp();
    // The static outlives each fixture object, so registration runs once per process although
    // SetUp runs before every test.
    static bool registered = false;
    if (!registered) registerNavComponents();
    registered = true;
    // Somewhere for agents to live that has no mesh of its own.
    load("nav_empty", LoadSceneMode::Single);
}

Scene* NavTest::load(const std::string& name, LoadSceneMode mode) {
    auto op = engine().loadSceneAsync(name, mode);
    // Gives the load at most ten frames, so a stuck one fails the test and returns null instead of
    // hanging it.
    for (int i = 0; i < 10 && !op->isDone(); ++i) frames(1);
    EXPECT_TRUE(op->isDone()) << name << ": " << op->error();
    return op->isDone() ? engine().sceneByName(name) : nullptr;
}

Scene* NavTest::loadJson(const std::string& json, const std::string& name, std::string* error) {
    std::string err;
    Scene* s = engine().loadSceneFromJson(Json::parse(json), name, LoadSceneMode::Additive, err);
    if (error) *error = err;
    return s;
}

NavMeshAgent* NavTest::agentAt(const Vec3& p, const std::string& name) {
    GameObject* go = engine().createObject(name);
    go->transform()->setPosition(p);
    return go->addComponent<NavMeshAgent>();
}

float NavTest::pathLength(const std::vector<Vec3>& corners) {
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
    return d;
}

}  // namespace cb::test
