#pragma once
// Navigation tests run on tests/data/scenes/nav_*.json. nav_grid is a loop of
// roads 6 m wide, top at y = 0:
//
//   z = 24   North  x -3 .. 63
//            LinkWest at x = 12 and LinkEast at x = 48, z 3 .. 21
//   z = 0    SouthWest x -3 .. 25 | gap (the inactive Bridge) | SouthEast x 35 .. 63
//            Island x 90 .. 110, joined to nothing
//
// so a path from the south-west to the south-east goes round by the north.
#include <string>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_system.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Two points within a tolerance; the failure message shows both.
inline ::testing::AssertionResult near(const Vec3& a, const Vec3& b, float tol) {
    const float d = glm::distance(a, b);
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is " << d << " from ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

inline const Vec3 kSouthWest{2, 0, 0};
inline const Vec3 kSouthEast{58, 0, 0};

class NavTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {NavMeshSystem::entry()}; }
    void SetUp() override;

    // Loads a scene file through the engine, as the game does.
    Scene* load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    Scene* loadJson(const std::string& json, const std::string& name, std::string* error = nullptr);
    // An agent on its own object in the active scene.
    NavMeshAgent* agentAt(const Vec3& p, const std::string& name = "Agent");
    static float pathLength(const std::vector<Vec3>& corners);
};

}  // namespace cb::test
