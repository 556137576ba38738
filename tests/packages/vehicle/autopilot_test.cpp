// The path-following driver: on its own it steers toward the path and plans
// its speed; driving the real bus it follows a bend, stands at the end and
// keeps clear of what is ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "packages/vehicle/autopilot.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace cb::test {
namespace {

AutopilotView at(Vec3 p, float speed = 0) {
    AutopilotView v;
    v.position = p;
    v.speed = speed;
    return v;
}

TEST(Autopilot, WithoutAPathItStandsOnTheBrakes) {
    Autopilot a;
    VehicleControls c = a.drive(at(Vec3(0), 3));
    EXPECT_EQ(c.throttle, 0);
    EXPECT_EQ(c.brake, 1);
    EXPECT_EQ(c.handbrake, 0) << "the handbrake waits until the bus stands";
    c = a.drive(at(Vec3(0), 0.1f));
    EXPECT_EQ(c.handbrake, 1);
    a.setPath({Vec3(0)});
    EXPECT_FALSE(a.hasPath()) << "one point is no path";
}

TEST(Autopilot, SteersTowardThePathOnEitherSideAndStraightOnIt) {
    Autopilot a;
    a.setPath({Vec3(0, 0, 0), Vec3(0, 0, 100)});
    EXPECT_NEAR(a.drive(at(Vec3(0, 0, 10), 5)).steering, 0, 1e-6f);
    EXPECT_GT(a.drive(at(Vec3(-3, 0, 10), 5)).steering, 0.3f) << "path to the right";
    EXPECT_LT(a.drive(at(Vec3(3, 0, 10), 5)).steering, -0.3f) << "path to the left";
    EXPECT_NEAR(a.remaining(Vec3(2, 5, 40)), 60, 1e-3f) << "distance along the ground, from the nearest point";
}

TEST(Autopilot, SlowsBeforeABendAndBeforeTheEnd) {
    Autopilot a;
    a.setPath({Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(100, 0, 100)});
    EXPECT_FLOAT_EQ(a.wantedSpeed(Vec3(0, 0, 10)), a.cruiseSpeed);
    EXPECT_LT(a.wantedSpeed(Vec3(0, 0, 95)), a.cruiseSpeed * 0.6f);
    EXPECT_NEAR(a.wantedSpeed(Vec3(0, 0, 100)), a.cornerSpeed, 0.1f);
    EXPECT_LT(a.wantedSpeed(Vec3(95, 0, 100)), a.wantedSpeed(Vec3(80, 0, 100)));
    EXPECT_EQ(a.wantedSpeed(Vec3(99.5f, 0, 100)), 0);
    // Something 6 m ahead, inside the distance kept clear: it brakes.
    AutopilotView v = at(Vec3(0, 0, 10), 8);
    v.clearAhead = 4;
    const VehicleControls c = a.drive(v);
    EXPECT_EQ(c.throttle, 0);
    EXPECT_EQ(c.brake, 1);
}

class AutopilotDrivingTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        loadScene("vehicle_flat");
    }
    // Drives for `seconds`, telling the pilot about a wall across the road at
    // `wallZ` (metres of free road from the bus's nose); returns the greatest
    // distance from the path's first leg's line or the second's.
    float drive(VehicleController& bus, Autopilot& a, float seconds, float wallZ = INFINITY) {
        float worst = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const Transform* t = bus.transform();
            AutopilotView v;
            v.position = t->position();
            v.forward = t->forward();
            v.right = t->right();
            v.speed = bus.speed();
            v.clearAhead = wallZ - (t->position().z + 5.75f);
            bus.controls = a.drive(v);
            frames(1);
            const Vec3 p = bus.transform()->position();
            worst = std::max(worst, std::min(std::abs(p.x), std::abs(p.z - 60)));
        }
        return worst;
    }
};

TEST_F(AutopilotDrivingTest, TheBusFollowsABendAndComesToStandAtTheEnd) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Autopilot a;
    a.setPath({Vec3(0, 0, 0), Vec3(0, 0, 60), Vec3(40, 0, 60)});
    const float worst = drive(*bus, a, 40);
    const Vec3 p = bus->transform()->position();
    EXPECT_LT(worst, 3.0f) << "it left the road";
    EXPECT_NEAR(p.x, 40 - a.arriveDistance, 2.0f);
    EXPECT_NEAR(p.z, 60, 1.5f);
    EXPECT_NEAR(bus->speed(), 0, 0.05f);
    EXPECT_EQ(bus->controls.handbrake, 1);
}

TEST_F(AutopilotDrivingTest, TheBusStopsShortOfWhatIsAheadAndGoesOnWhenTheRoadClears) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Autopilot a;
    a.setPath({Vec3(0, 0, 0), Vec3(0, 0, 200)});
    drive(*bus, a, 20, 50);
    const float nose = bus->transform()->position().z + 5.75f;
    EXPECT_LT(nose, 50 - a.keepClear + 1.0f);
    EXPECT_GT(nose, 50 - a.keepClear - 2.0f);
    EXPECT_NEAR(bus->speed(), 0, 0.05f);
    drive(*bus, a, 5);
    EXPECT_GT(bus->speed(), 3.0f);
}

}  // namespace
}  // namespace cb::test
