// The bus on its raycast vehicle: pedals, steering, the handbrake hold on a
// slope, reset, leaving and rejoining the world, the kinematic switch, wheel
// visuals, copies and bad tuning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace cb::test {
namespace {

constexpr float kKmh = 1 / 3.6f;
const VehicleControls kThrottle{1, 0, 0, 0};
const VehicleControls kBrake{0, 1, 0, 0};
const VehicleControls kCoast{0, 0, 0, 0};

float horizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }

class FlatTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        loadScene("vehicle_flat");
    }
};

TEST_F(FlatTest, FullThrottleTakesTheBusToCitySpeedInSeveralSecondsAndNoFurtherThanItsTopSpeed) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    EXPECT_EQ(bus->wheelsOnGround(), 4);
    EXPECT_NEAR(bus->speed(), 0, 0.02f);
    EXPECT_GT(uprightness(*t), 0.999f);
    const Vec3 start = t->position();

    hold(*bus, kThrottle, 1);
    const float afterOne = bus->speed();
    EXPECT_GT(afterOne, 0.8f);
    hold(*bus, kThrottle, 1);
    EXPECT_GT(bus->speed(), afterOne + 0.8f);  // still gaining
    EXPECT_GT(t->position().z, start.z + 2);   // forward is +z
    EXPECT_LT(std::abs(t->position().x - start.x), 0.2f);

    const float to50 = 2 + accelerateTo(*bus, 50 * kKmh);
    EXPECT_GT(to50, 4.0f) << "a 12 t bus is no sports car";
    EXPECT_LT(to50, 14.0f);

    accelerateTo(*bus, 200 * kKmh, 40);
    EXPECT_LT(bus->speed(), bus->maxSpeedKmh * kKmh + 0.3f);
    EXPECT_GT(bus->speed(), bus->maxSpeedKmh * kKmh * 0.85f);
    EXPECT_GT(uprightness(*t), 0.99f);
}

TEST_F(FlatTest, ACoastingBusSlowsAndTheBrakeStopsItFirmlyAndKeepsItStopped) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    accelerateTo(*bus, 30 * kKmh);
    const float cruising = bus->speed();
    hold(*bus, kCoast, 3);
    // Rolling resistance and drag: about 1.1 m/s off in 3 s.
    EXPECT_LT(bus->speed(), cruising - 0.8f);
    EXPECT_GT(bus->speed(), cruising - 2.0f);

    accelerateTo(*bus, 50 * kKmh);
    const float z0 = t->position().z;
    float stopTime = 0;
    while (bus->speed() > 0.05f && stopTime < 10) {
        hold(*bus, kBrake, 1 / 60.0f);
        stopTime += 1 / 60.0f;
    }
    EXPECT_LT(stopTime, 3.5f);
    EXPECT_GT(stopTime, 1.0f);  // firm, not a wall
    EXPECT_LT(t->position().z - z0, 28.0f);

    // Held on the brake it stays put: the brake pedal never reverses.
    const Vec3 stopped = t->position();
    hold(*bus, kBrake, 2);
    EXPECT_LT(horizontalDistance(t->position(), stopped), 0.05f);
    EXPECT_NEAR(bus->speed(), 0, 0.05f);
}

TEST_F(FlatTest, NegativeThrottleReversesUpToTheReverseLimitAndTheBrakeWinsOverTheThrottle) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    const float z0 = t->position().z;
    hold(*bus, VehicleControls{-1, 0, 0, 0}, 12);
    EXPECT_LT(bus->speed(), -1.0f);
    EXPECT_GT(bus->speed(), -bus->maxReverseSpeedKmh * kKmh - 0.3f);
    EXPECT_LT(t->position().z, z0 - 5);

    hold(*bus, VehicleControls{1, 1, 0, 0}, 4);  // both pedals
    EXPECT_NEAR(bus->speed(), 0, 0.05f);
}

TEST_F(FlatTest, SteeringTurnsTheBusTheWayItIsSteeredOnARealisticCircle) {
    struct Case {
        float steering;
        int turn;  // sign of the change of heading: + to the right (towards +x)
    };
    const Case cases[] = {{1, 1}, {-1, -1}, {0, 0}};
    VehicleController* buses[3];
    for (int i = 0; i < 3; ++i) buses[i] = spawnBus(Vec3(-60.0f + 60.0f * static_cast<float>(i), 0.2f, 0), Quat(1, 0, 0, 0), false);
    seconds(1.5f);
    // Up to about 15 km/h, then steer and hold that speed.
    auto drive = [&](float s, bool steer) {
        for (int f = 0; f < static_cast<int>(s * 60); ++f) {
            for (int i = 0; i < 3; ++i) {
                VehicleController& b = *buses[i];
                b.controls = VehicleControls{b.speed() < 15 * kKmh ? 0.6f : 0.0f, 0, 0, steer ? cases[i].steering : 0};
            }
            frames(1);
        }
    };
    drive(6, false);
    float before[3];
    for (int i = 0; i < 3; ++i) before[i] = yawDegrees(*buses[i]->transform());
    drive(1, true);  // steer in
    float yawStart[3];
    for (int i = 0; i < 3; ++i) yawStart[i] = yawDegrees(*buses[i]->transform());
    drive(2, true);
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        VehicleController& b = *buses[i];
        const float turned = yawDegrees(*b.transform()) - before[i];
        SCOPED_TRACE(testing::Message() << "steering " << c.steering);
        EXPECT_GT(uprightness(*b.transform()), 0.98f);
        if (c.turn == 0) {
            EXPECT_NEAR(turned, 0, 0.5f);
            EXPECT_NEAR(b.transform()->position().x, -60.0f + 60.0f * static_cast<float>(i), 0.3f);
            continue;
        }
        EXPECT_GT(turned * static_cast<float>(c.turn), 20.0f);
        EXPECT_GT(b.steerAngle() * c.steering, 15.0f);
        // Radius from speed and yaw rate over the last two seconds: a bus, not a go-kart or a tanker.
        const float yawRate = glm::radians(std::abs(yawDegrees(*b.transform()) - yawStart[i])) / 2.0f;
        const float radius = std::abs(b.speed()) / yawRate;
        EXPECT_GT(radius, 8.0f);
        EXPECT_LT(radius, 22.0f);
    }
    EXPECT_GT(buses[0]->transform()->position().x, -60.0f + 3);  // turned right, towards +x
    EXPECT_LT(buses[1]->transform()->position().x, 0.0f - 3);
}

TEST_F(FlatTest, HardCorneringAtCitySpeedDoesNotTipTheBus) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    accelerateTo(*bus, 50 * kKmh);
    float leastUpright = 1;
    // Full lock one way, then a slalom, keeping the speed up.
    for (int f = 0; f < 60 * 10; ++f) {
        const float steer = f < 60 * 4 ? 1.0f : ((f / 45) % 2 == 0 ? -1.0f : 1.0f);
        bus->controls = VehicleControls{bus->speed() < 50 * kKmh ? 1.0f : 0.0f, 0, 0, steer};
        frames(1);
        leastUpright = std::min(leastUpright, uprightness(*t));
    }
    EXPECT_GT(leastUpright, 0.9f);
    EXPECT_GE(bus->wheelsOnGround(), 3);
    EXPECT_GT(bus->speed(), 30 * kKmh);
}

TEST_F(FlatTest, ResetRightsAnOverturnedBusWhereItLiesKeepingItsHeading) {
    struct Case {
        const char* how;
        Vec3 euler;  // degrees, applied z, x, then y
        bool fallen; // lying on the ground, or still in the air
    };
    const Case cases[] = {
        {"on its roof", {0, 30, 180}, true},
        {"on its side", {0, -50, 90}, true},
        {"nose down in the air", {90, 120, 0}, false},  // heading from where the roof points
    };
    VehicleController* buses[3];
    for (int i = 0; i < 3; ++i)
        if (cases[i].fallen)
            buses[i] = spawnBus(Vec3(-40.0f + 40.0f * static_cast<float>(i), 5, 0), eulerDegrees(cases[i].euler), false);
    seconds(4);
    for (int i = 0; i < 3; ++i)
        if (!cases[i].fallen)
            buses[i] = spawnBus(Vec3(-40.0f + 40.0f * static_cast<float>(i), 8, 0), eulerDegrees(cases[i].euler), false);
    frames(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].how);
        Transform* t = buses[i]->transform();
        EXPECT_LT(uprightness(*t), 0.5f);
        EXPECT_LT(buses[i]->wheelsOnGround(), 4);
        const Vec3 lay = t->position();
        buses[i]->controls = kThrottle;  // the driver still wants to go: reset is not driving
        buses[i]->resetVehicle();
        EXPECT_GT(uprightness(*t), 0.9999f);
        EXPECT_NEAR(yawDegrees(*t), cases[i].euler.y, 0.5f);
        EXPECT_EQ(buses[i]->body()->velocity(), Vec3(0));
        EXPECT_EQ(buses[i]->body()->angularVelocity(), Vec3(0));
        EXPECT_GT(t->position().y, 0.3f);  // lifted clear of the ground
        EXPECT_LT(t->position().y, 1.0f);
        EXPECT_LT(horizontalDistance(t->position(), lay), 4.0f);
        buses[i]->controls = kCoast;
    }
    seconds(3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].how);
        Transform* t = buses[i]->transform();
        EXPECT_GT(uprightness(*t), 0.995f);
        EXPECT_EQ(buses[i]->wheelsOnGround(), 4);
        EXPECT_LT(glm::length(buses[i]->body()->velocity()), 0.05f);
        EXPECT_NEAR(yawDegrees(*t), cases[i].euler.y, 1.0f);
    }
}

TEST_F(FlatTest, ResetOfAStandingBusLeavesItWhereItIs) {
    VehicleController* bus = spawnBus(Vec3(3, 0.2f, 4), eulerDegrees(Vec3(0, -90, 0)));
    Transform* t = bus->transform();
    const Vec3 before = t->position();
    bus->resetVehicle();
    EXPECT_LT(horizontalDistance(t->position(), before), 0.01f);
    EXPECT_NEAR(yawDegrees(*t), -90, 0.01f);
    seconds(2);
    EXPECT_NEAR(t->position().y, before.y, 0.02f);
    EXPECT_LT(horizontalDistance(t->position(), before), 0.02f);
}

TEST_F(FlatTest, ADeactivatedBusIsLeftAloneAndDrivesOnAsBeforeWhenBack) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    GameObject* go = bus->gameObject();
    accelerateTo(*bus, 5);
    const float a = bus->speed();
    hold(*bus, kThrottle, 1);
    const float gainBefore = bus->speed() - a;

    go->setActive(false);  // the game's pause
    const Vec3 pausedAt = go->transform()->position();
    hold(*bus, kThrottle, 1);
    EXPECT_EQ(go->transform()->position(), pausedAt);
    // Switched on and off again within one frame.
    go->setActive(true);
    go->setActive(false);
    go->setActive(true);
    frames(1);
    // Nothing pushed the body while it was away.
    EXPECT_NEAR(bus->speed(), a + gainBefore, 0.15f);
    const float b = bus->speed();
    hold(*bus, kThrottle, 1);
    EXPECT_NEAR(bus->speed() - b, gainBefore, 0.15f * gainBefore);  // stepped once per step, as before
    EXPECT_EQ(bus->wheelsOnGround(), 4);

    // The body alone switched off: the vehicle leaves it be as well.
    const float c = bus->speed();
    bus->body()->setEnabled(false);
    hold(*bus, kThrottle, 1);
    bus->body()->setEnabled(true);
    frames(1);
    EXPECT_NEAR(bus->speed(), c, 0.15f);

    go->setActive(false);
    destroy(go);
    frames(3);  // the world steps on without it
    EXPECT_EQ(PhysicsWorld::get().bodyCount(), 0u);
}

TEST_F(FlatTest, ABusPlacedByCodeCastsItsWheelsFromItsNewPlace) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    // Standing, its springs carry it; put up in the air it must fall freely at
    // once, not get one more push from the springs where it stood.
    t->setPosition(t->position() + Vec3(30, 3, 0));
    engine().tick(0.02f);
    EXPECT_EQ(bus->wheelsOnGround(), 0);
    EXPECT_NEAR(bus->body()->velocity().y, -9.81f * 0.02f, 0.01f);
}

TEST_F(FlatTest, ABusThatLosesItsBodyStopsDrivingWithoutFailing) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Ref<VehicleController> ref = bus;
    destroy(bus->body());
    frames(1);
    hold(*bus, kThrottle, 1);
    ASSERT_TRUE(ref);
    EXPECT_EQ(bus->speed(), 0);
    bus->resetVehicle();  // no body to stop: it is still put upright
    frames(2);
}

TEST_F(FlatTest, AKinematicBusIgnoresTheThrottleIsPlacedByTheGameAndDrivesWhenDynamicAgain) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    Rigidbody* rb = bus->body();
    accelerateTo(*bus, 4);
    rb->setIsKinematic(true);  // at a stop
    const Vec3 frozen = t->position();
    hold(*bus, kThrottle, 2);
    EXPECT_EQ(t->position(), frozen);
    EXPECT_EQ(bus->speed(), 0);

    const Vec3 stop(20, 0.05f, 40);
    t->setPositionAndRotation(stop, eulerDegrees(Vec3(0, 90, 0)));
    hold(*bus, kThrottle, 0.5f);
    EXPECT_EQ(t->position(), stop);

    rb->setIsKinematic(false);
    hold(*bus, kThrottle, 3);
    EXPECT_GT(bus->speed(), 3.0f);
    EXPECT_GT(t->position().x, stop.x + 3);  // facing +x now
    EXPECT_NEAR(t->position().z, stop.z, 0.3f);
    EXPECT_GT(uprightness(*t), 0.99f);
}

TEST_F(FlatTest, WheelVisualsHangOnTheWheelsTurnWithTheSteeringAndRoll) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0), eulerDegrees(Vec3(0, 45, 0)));
    Transform* t = bus->transform();
    Transform* frontLeft = t->find("Wheels/FrontLeft");
    Transform* rearRight = t->find("Wheels/RearRight");
    ASSERT_TRUE(frontLeft && rearRight);
    // Standing: each visual at its wheel, the springs a little compressed.
    const Vec3 flLocal = t->inverseTransformPoint(frontLeft->position());
    EXPECT_NEAR(flLocal.x, -1.05f, 1e-3f);
    EXPECT_NEAR(flLocal.z, 3.4f, 1e-3f);
    EXPECT_LT(flLocal.y, 0.55f);
    EXPECT_GT(flLocal.y, 0.55f - bus->suspensionTravel);
    EXPECT_LT(angleBetween(frontLeft->rotation(), t->rotation()), 0.5f);

    const Quat rolledFrom = rearRight->rotation();
    hold(*bus, VehicleControls{0.5f, 0, 0, 1}, 0.5f);
    // Front wheels point where they steer; the rear ones only roll.
    const Vec3 fwd = glm::inverse(t->rotation()) * frontLeft->forward();
    EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, fwd.z)), bus->steerAngle(), 1.0f);
    EXPECT_GT(bus->steerAngle(), 10.0f);
    const Vec3 rearAxle = glm::inverse(t->rotation()) * rearRight->right();
    EXPECT_NEAR(rearAxle.x, 1, 1e-3f);
    EXPECT_GT(angleBetween(rearRight->rotation(), rolledFrom), 5.0f);

    // Tuning changed by a tool mid-turn: the wheels are rebuilt and the visuals
    // keep their own rotation rather than adding the old steering to it.
    bus->OnValidate();
    hold(*bus, VehicleControls{0.5f, 0, 0, 1}, 0.1f);
    const Vec3 again = glm::inverse(t->rotation()) * frontLeft->forward();
    EXPECT_NEAR(glm::degrees(std::atan2(again.x, again.z)), bus->steerAngle(), 1.0f);
}

TEST_F(FlatTest, CopiesOfTheBusAreBusesOfTheirOwn) {
    VehicleController* a = spawnBus(Vec3(-10, 0.2f, 0), Quat(1, 0, 0, 0), false);
    GameObject* copy = instantiate(*a->gameObject(), Vec3(10, 0.2f, 0), Quat(1, 0, 0, 0));
    VehicleController* b = copy->getComponent<VehicleController>();
    ASSERT_NE(b, a);
    seconds(1.5f);
    // The copy's wheel visuals are its own.
    EXPECT_EQ(b->wheels[0].visual->gameObject()->transform()->root(), copy->transform());
    hold(*a, kThrottle, 3);
    EXPECT_GT(a->speed(), 3.0f);
    EXPECT_NEAR(b->speed(), 0, 0.02f);
    EXPECT_NEAR(b->transform()->position().z, 0, 0.05f);
    EXPECT_EQ(b->wheelsOnGround(), 4);
}

// ---- the slope ----------------------------------------------------------------

struct HoldCase {
    const char* name;
    float yaw;      // 0 faces uphill (+z), 180 downhill
    float throttle; // what the driver keeps asking for while the game holds the bus
};

class SlopeHoldTest : public VehicleTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(SlopeHoldTest, TheGamesHandbrakeHoldsTheBusStillForTwoSecondsAndReleasingLetsItGo) {
    const HoldCase& c = GetParam();
    loadScene("vehicle_slope");
    // The slope rises 10 % towards +z; stand the bus on it with the same pitch.
    const Quat pitch = eulerDegrees(Vec3(-5.71f, 0, 0));
    VehicleController* bus = spawnBus(Vec3(0, 0.3f, 0), pitch * eulerDegrees(Vec3(0, c.yaw, 0)), false);
    Transform* t = bus->transform();
    bus->setHandbrakeInput(1);
    EXPECT_EQ(bus->handbrakeInput(), 1);
    hold(*bus, VehicleControls{c.throttle, 0, 0, 0}, 1.5f);  // lands and settles
    ASSERT_EQ(bus->wheelsOnGround(), 4);
    EXPECT_GT(t->forward().y * (c.yaw == 0 ? 1.0f : -1.0f), 0.09f);

    const Vec3 held = t->position();
    hold(*bus, VehicleControls{c.throttle, 0, 0, 0}, 2);
    EXPECT_LT(glm::length(t->position() - held), 0.02f);
    EXPECT_NEAR(bus->speed(), 0, 0.02f);

    bus->setHandbrakeInput(0);
    hold(*bus, VehicleControls{c.throttle, 0, 0, 0}, 2);
    const float downhill = held.z - t->position().z;  // the slope falls towards -z
    if (c.throttle == 0) {
        EXPECT_GT(downhill, 0.5f) << "released, it rolls downhill";
    } else {
        EXPECT_GT(bus->speed(), 1.0f) << "released, it drives off";
        EXPECT_GT(glm::dot(t->position() - held, t->forward()), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopeHoldTest,
                         ::testing::Values(HoldCase{"UphillIdle", 0, 0}, HoldCase{"UphillFullThrottle", 0, 1},
                                           HoldCase{"DownhillIdle", 180, 0}, HoldCase{"DownhillFullThrottle", 180, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatTest, TollBarrierStopsADrivingBusAndLetsItGoAgain) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    Transform* t = bus->transform();
    accelerateTo(*bus, 20 * kKmh);
    // The barrier's sequence: throttle input 0 and handbrake input 1, while the
    // player keeps the pedal down (the input writes it again every frame).
    bus->setThrottleInput(0);
    EXPECT_EQ(bus->controls.throttle, 0);
    bus->setHandbrakeInput(1);
    hold(*bus, kThrottle, 1);
    const Vec3 stopped = t->position();
    hold(*bus, kThrottle, 1);
    EXPECT_LT(horizontalDistance(t->position(), stopped), 0.02f);
    EXPECT_NEAR(bus->speed(), 0, 0.02f);
    bus->setHandbrakeInput(0);
    hold(*bus, kThrottle, 2);
    EXPECT_GT(bus->speed(), 2.0f);
}

TEST_F(VehicleTest, OnASlopeAFullFootBrakeHoldsTheBusButAWeakOneLetsItSlide) {
    loadScene("vehicle_slope");
    const Quat uphill = eulerDegrees(Vec3(-5.71f, 0, 0));
    VehicleController* firm = spawnBus(Vec3(-10, 0.3f, 0), uphill, false);
    VehicleController* weak = spawnBus(Vec3(10, 0.3f, 0), uphill, false);
    auto both = [&](float weakBrake, float s) {
        for (int f = 0; f < static_cast<int>(s * 60); ++f) {
            firm->controls = kBrake;
            weak->controls = VehicleControls{0, weakBrake, 0, 0};
            frames(1);
        }
    };
    both(1, 1.5f);
    const Vec3 firmAt = firm->transform()->position(), weakAt = weak->transform()->position();
    // 10 % of the bus's weight is about 11.8 kN; a tenth of the pedal is 9 kN.
    both(0.1f, 2);
    EXPECT_LT(glm::length(firm->transform()->position() - firmAt), 0.02f);
    EXPECT_GT(weakAt.z - weak->transform()->position().z, 0.2f);
    EXPECT_LT(weak->speed(), -0.1f);
}

// ---- bad data -------------------------------------------------------------------

TEST_F(VehicleTest, BadTuningIsRefusedWithAMessageNamingTheField) {
    struct Case {
        const char* tuning;  // fields of the controller
        const char* message;
    };
    const char* wheels =
        R"("wheels": [{"position": [-1, 0.5, 3], "steer": true}, {"position": [1, 0.5, 3], "steer": true},
                     {"position": [-1, 0.5, -3], "drive": true}, {"position": [1, 0.5, -3], "drive": true}])";
    const Case cases[] = {
        {R"("wheels": [])", "field 'wheels': the bus needs at least 3 wheels to stand on, got 0"},
        {"", "field 'wheels': the bus needs at least 3 wheels to stand on, got 0"},
        {R"("wheelRadius": -0.5, WHEELS)", "field 'wheelRadius': must be above 0, got -0.5"},
        {R"("wheelRadius": 0, WHEELS)", "field 'wheelRadius': must be above 0, got 0"},
        {R"("suspensionRestLength": 0, WHEELS)", "field 'suspensionRestLength': must be above 0, got 0"},
        {R"("maxSteerAngle": 95, WHEELS)", "field 'maxSteerAngle': must be between 0 and 80, got 95"},
        {R"("brakeForce": -1, WHEELS)", "field 'brakeForce': must be at least 0, got -1"},
        {R"("rollInfluence": 2, WHEELS)", "field 'rollInfluence': must be between 0 and 1, got 2"},
        {R"("wheels": [{"position": [-1, 0.5, 3]}, {"position": [1, 0.5, 3]}, {"position": [0, 0.5, -3]}])",
         "field 'wheels': no wheel has 'drive' set, so the engine could not move the bus"},
    };
    for (const Case& c : cases) {
        std::string tuning = c.tuning;
        if (auto at = tuning.find("WHEELS"); at != std::string::npos) tuning.replace(at, 6, wheels);
        const std::string json = R"({"objects": [{"name": "Bus", "components": [
            {"type": "Rigidbody", "mass": 12000}, {"type": "BoxCollider", "size": [2.5, 3, 11]},
            {"type": "VehicleController")" + std::string(tuning.empty() ? "" : ", ") + tuning + "}]}]}";
        const std::string err = tryLoadJson(json);
        EXPECT_NE(err.find("object 'Bus': component 'VehicleController': "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    }
    // The good layout loads.
    const std::string good = R"({"objects": [{"name": "Bus", "components": [
        {"type": "Rigidbody", "mass": 12000}, {"type": "BoxCollider", "size": [2.5, 3, 11]},
        {"type": "VehicleController", )" + std::string(wheels) + "}]}]}";
    EXPECT_EQ(tryLoadJson(good), "");
}

TEST_F(FlatTest, AControllerBuiltInCodeDrivesOnceItHasWheelsAndReportsWhatItLacksOnce) {
    auto bus = [&](const char* name, float x, bool withBody) {
        GameObject* go = engine().createObject(name);
        go->transform()->setPosition(Vec3(x, 1, 0));
        if (withBody) {
            go->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 4));
            go->addComponent<Rigidbody>()->setMass(1000);
        }
        return go->addComponent<VehicleController>();
    };
    VehicleController* good = bus("Good", -10, true);
    VehicleController* noWheels = bus("NoWheels", 0, true);
    VehicleController* noBody = bus("NoBody", 10, false);
    // Wheels set after adding the component, in the same frame.
    for (VehicleController* v : {good, noBody}) {
        v->wheels.resize(4);
        for (int i = 0; i < 4; ++i) {
            v->wheels[static_cast<std::size_t>(i)].position = Vec3(i % 2 ? 0.9f : -0.9f, -0.1f, i < 2 ? 1.5f : -1.5f);
            v->wheels[static_cast<std::size_t>(i)].steer = i < 2;
            v->wheels[static_cast<std::size_t>(i)].drive = i >= 2;
        }
        v->engineForce = 3000;
    }
    for (VehicleController* v : {good, noWheels, noBody}) v->controls = kThrottle;
    seconds(3);
    EXPECT_GT(good->speed(), 2.0f);
    EXPECT_EQ(good->wheelsOnGround(), 4);
    EXPECT_EQ(Log::count("VehicleController", LogLevel::Error), 2u);
    EXPECT_TRUE(Log::contains("object 'NoWheels': VehicleController: field 'wheels': the bus needs at least 3 wheels"));
    EXPECT_TRUE(Log::contains("object 'NoBody': VehicleController: needs a Rigidbody on its object; it does not drive"));
    EXPECT_EQ(noWheels->wheelsOnGround(), 0);
    EXPECT_NEAR(noWheels->speed(), 0, 0.01f);  // it fell as a plain box and lies still
    noWheels->resetVehicle();
    noBody->resetVehicle();
    frames(2);

    // A layout changed by code later is picked up; a broken one stops the bus.
    good->wheels.pop_back();
    good->wheels.pop_back();
    seconds(1);
    EXPECT_EQ(good->wheelsOnGround(), 0);
    EXPECT_EQ(Log::count("object 'Good': VehicleController: field 'wheels'", LogLevel::Error), 1u);
}

}  // namespace
}  // namespace cb::test
