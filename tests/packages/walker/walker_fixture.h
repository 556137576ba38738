#pragma once
// Helpers for the walker tests: a component that moves its object at a fixed
// velocity (a bus driving off), one that records bound calls, and the fixture
// scene with a bus, its paths and a passenger.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "packages/walker/spline_walker.h"
#include "packages/walker/walk_animation_driver.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class WalkerTestMover : public Behaviour {
public:
    Vec3 velocity{0, 0, 0};
    void fields(FieldVisitor& f) override { f("velocity", velocity); }
    void Update() override;
};

class WalkerProbe : public Behaviour {
public:
    std::vector<std::string> calls;  // "Reached(i)@frame"
    void Reached(int i);
    static void methods(MethodTable& m) { m.add("Reached", &WalkerProbe::Reached); }
};

void registerWalkerTestComponents();

// One reach of a waypoint as a listener saw it.
struct Reach {
    int index;
    std::uint64_t frame;
    bool operator==(const Reach&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Reach& r);
using Reaches = std::vector<Reach>;

// tests/data/scenes/walker_bus.json: a bus carrying a three-waypoint loading
// path (1.25 units to P0, then 1.25 to P1, then 1.25 to P2) and a two-waypoint
// unloading path, and a passenger at the origin walking at 2 units/s with an
// animator, a walking-animation driver and bound calls at waypoints 1 and 2.
// At 1/30 unit per frame the passenger reaches P0, P1, P2 in frames 38, 75, 113
// (37.5, 75 and 112.5 frames' worth: distance left over carries on).
class WalkerTest : public EngineTest {
protected:
    void SetUp() override;
    // Records every reach of waypoints 0..n-1 in `reaches`.
    void listen(int n = 3);
    std::uint64_t frame() { return engine().time().frameCount; }
    Vec3 at(const char* path) { return engine().findByPath(path)->transform()->position(); }
    Vec3 here() { return passenger->transform()->position(); }

    GameObject* bus = nullptr;
    GameObject* passenger = nullptr;
    SplineWalker* walker = nullptr;
    WalkPath* loading = nullptr;
    WalkPath* unloading = nullptr;
    Animator* animator = nullptr;
    WalkerProbe* probe = nullptr;
    Reaches reaches;
};

#define EXPECT_VEC_NEAR(a, b) EXPECT_LT(glm::length((a) - (b)), 1e-4f) << "at " << (a).x << "," << (a).y << "," << (a).z

}  // namespace cb::test
