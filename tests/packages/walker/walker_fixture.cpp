/*
 * Loads the bus scene for each walker test and looks up the objects and components the tests work
 * with. Component types are registered before the load, because the scene names them by string.
 * The pointers refer to objects of the loaded scene, so they hold only as long as those objects
 * and the engine do.
 */
#include "tests/packages/walker/walker_fixture.h"

#include <fstream>

#include "engine/anim/register_anim.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/core/type_of.h"
#include "packages/walker/register_walker.h"

namespace cb::test {

void WalkerTestMover::Update() { transform()->translate(velocity * Time::deltaTime()); }

void WalkerProbe::Reached(int i) { calls.push_back(cat("Reached(", i, ")@", Time::frameCount())); }

void registerWalkerTestComponents() {
    registerAnimComponents();
    registerWalkerComponents();
    registerComponent<WalkerTestMover>("WalkerTestMover");
    registerComponent<WalkerProbe>("WalkerProbe");
}

std::ostream& operator<<(std::ostream& o, const Reach& r) { return o << r.index << "@" << r.frame; }

void WalkerTest::SetUp() {
    EngineTest::SetUp();
    registerWalkerTestComponents();
    std::ifstream in(repoPath("tests/data/scenes/walker_bus.json"));
    ASSERT_TRUE(in) << "fixture missing";
    std::string err;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with null
    // pointers from a failed load.
    ASSERT_TRUE(engine().loadSceneFromJson(Json::parse(in), "walker_bus", LoadSceneMode::Single, err)) << err;
    bus = engine().findByPath("Bus");
    passenger = engine().findByPath("Passenger");
    walker = passenger->getComponent<SplineWalker>();
    loading = engine().findByPath("Bus/LoadingPath")->getComponent<WalkPath>();
    unloading = engine().findByPath("Bus/UnloadingPath")->getComponent<WalkPath>();
    animator = passenger->getComponent<Animator>();
    probe = passenger->getComponent<WalkerProbe>();
}

void WalkerTest::listen(int n) {
    // Listeners go by waypoint number and stay when the path is changed, so one call covers later
    // paths too.
    for (int i = 0; i < n; ++i) walker->addListener(i, [this, i] { reaches.push_back({i, frame()}); });
}

}  // namespace cb::test
