// The player's controls: keys, on-screen pedals and the three steering modes,
// scripted controls taking over, and an input without a bus.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/input.h"
#include "engine/core/resources.h"
#include "packages/vehicle/steering_wheel.h"
#include "packages/vehicle/vehicle_button.h"
#include "packages/vehicle/vehicle_input.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace cb {
void PrintTo(const VehicleControls& c, std::ostream* o) {
    *o << "{throttle " << c.throttle << ", brake " << c.brake << ", handbrake " << c.handbrake << ", steering "
       << c.steering << "}";
}
}  // namespace cb

namespace cb::test {
namespace {

// tests/data/scenes/vehicle_controls.json: flat ground, a canvas with the
// pedals (Brake at 50..170, Throttle at 1110..1230, Handbrake at 900..1000,
// all from y 50), Left and Right steering buttons (250.., 400..) in
// ButtonsSteering, a steering wheel centred on (350, 300) in WheelSteering,
// and the Driver's VehicleInput wired to all of them.
class InputTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        loadScene("vehicle_controls");
        input = object("Driver").getComponent<VehicleInput>();
        bus = spawnBus(Vec3(0, 0.2f, 0));
        input->target = bus;
    }
    void keys(std::initializer_list<Key> ks, bool down) {
        for (Key k : ks) down ? engine().input().queueKeyDown(k) : engine().input().queueKeyUp(k);
        frames(1);
    }
    void pointer(Vec2 at, bool pressed) {
        engine().input().queuePointer(at, pressed);
        frames(1);
    }

    VehicleInput* input = nullptr;
    VehicleController* bus = nullptr;
};

TEST_F(InputTest, KeysBecomePedalsAndSteeringAndTheBrakeKeyReversesAStandingBus) {
    struct Case {
        std::initializer_list<Key> keys;
        float speed;  // of the bus, m/s
        VehicleControls want;
    };
    const Case cases[] = {
        {{Key::UpArrow}, 0, {1, 0, 0, 0}},
        {{Key::W}, 8, {1, 0, 0, 0}},
        {{Key::UpArrow}, -2, {0, 1, 0, 0}},  // rolling back: brake first
        {{Key::DownArrow}, 0, {-1, 0, 0, 0}},
        {{Key::S}, 0.3f, {-1, 0, 0, 0}},
        {{Key::DownArrow}, 3, {0, 1, 0, 0}},
        {{Key::UpArrow, Key::DownArrow}, 3, {0, 1, 0, 0}},
        {{Key::LeftArrow}, 0, {0, 0, 0, -1}},
        {{Key::D}, 0, {0, 0, 0, 1}},
        {{Key::A, Key::RightArrow}, 0, {0, 0, 0, 0}},
        {{Key::Space}, 0, {0, 0, 1, 0}},
        {{Key::W, Key::A, Key::Space}, 5, {1, 0, 1, -1}},
    };
    for (const Case& c : cases) {
        keys(c.keys, true);
        EXPECT_EQ(input->playerControls(c.speed), c.want) << "at " << c.speed << " m/s";
        keys(c.keys, false);
    }
    EXPECT_EQ(input->playerControls(0), VehicleControls{});
}

TEST_F(InputTest, AnalogPedalsKeepTheirDepthAndTheBrakeReversesAStandingBus) {
    struct Case {
        float up, down, speed;
        VehicleControls want;
    };
    const Case cases[] = {
        {0.4f, 0, 3, {0.4f, 0, 0, 0}},
        {0.6f, 0, -2, {0, 0.6f, 0, 0}},  // rolling back: brake first
        {0, 0.7f, 6, {0, 0.7f, 0, 0}},
        {0, 0.7f, 0.2f, {-0.7f, 0, 0, 0}},
        {0.3f, 0.8f, 4, {0, 0.8f, 0, 0}},
        {0, 0, 5, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input->pedalControls(c.up, c.down, c.speed), c.want) << c.up << " / " << c.down << " at " << c.speed;
}

TEST_F(InputTest, HoldingUpDrivesTheTargetAndLettingGoLiftsThePedal) {
    keys({Key::UpArrow}, true);
    seconds(2);
    EXPECT_EQ(bus->controls.throttle, 1);
    EXPECT_GT(bus->speed(), 1.5f);
    keys({Key::UpArrow}, false);
    EXPECT_EQ(bus->controls, VehicleControls{});
}

TEST_F(InputTest, ScriptedControlsTakeThePlayersPlaceUntilReleased) {
    keys({Key::UpArrow}, true);
    EXPECT_FALSE(input->scripted());
    const VehicleControls script{0, 1, 0, 0.5f};
    input->drive(script);
    EXPECT_TRUE(input->scripted());
    EXPECT_EQ(bus->controls, script);  // at once, before the next step
    frames(30);
    EXPECT_EQ(bus->controls, script);  // the held key does not get through
    input->release();
    EXPECT_FALSE(input->scripted());
    frames(1);
    EXPECT_EQ(bus->controls, (VehicleControls{1, 0, 0, 0}));

    // Switching the input off lifts the player's feet; a script keeps its controls.
    input->setEnabled(false);
    EXPECT_EQ(bus->controls, VehicleControls{});
    input->setEnabled(true);
    input->drive(script);
    input->setEnabled(false);
    EXPECT_EQ(bus->controls, script);
}

TEST_F(InputTest, WithoutATargetOrWithItGoneTheInputDoesNothing) {
    const VehicleControls untouched{0.25f, 0, 0, 0.5f};
    bus->controls = untouched;
    input->target = nullptr;
    keys({Key::DownArrow, Key::LeftArrow}, true);
    frames(5);
    EXPECT_EQ(bus->controls, untouched);
    input->drive(VehicleControls{1, 0, 0, 0});
    EXPECT_EQ(bus->controls, untouched);

    input->target = bus;
    input->release();
    destroy(bus->gameObject());
    frames(5);
    EXPECT_FALSE(input->target);
    EXPECT_EQ(input->playerControls(0), (VehicleControls{-1, 0, 0, -1}));  // still reads the player
}

TEST_F(InputTest, OnScreenPedalsAndButtonsDriveInButtonsMode) {
    frames(1);
    EXPECT_TRUE(object("Canvas/ButtonsSteering").activeSelf());
    EXPECT_FALSE(object("Canvas/WheelSteering").activeSelf());
    struct Case {
        const char* button;
        Vec2 at;
        VehicleControls want;  // with the bus standing
    };
    const Case cases[] = {
        {"Right", {460, 110}, {0, 0, 0, 1}},
        {"Left", {310, 110}, {0, 0, 0, -1}},
        {"Throttle", {1170, 110}, {1, 0, 0, 0}},
        {"Brake", {110, 110}, {-1, 0, 0, 0}},  // standing: reverse
        {"Handbrake", {950, 100}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        pointer(c.at, true);
        EXPECT_EQ(bus->controls, c.want) << c.button;
        // Sliding off does not let go; lifting the finger does.
        pointer(c.at + Vec2(0, 300), true);
        EXPECT_EQ(bus->controls, c.want) << c.button;
        pointer(c.at + Vec2(0, 300), false);
        EXPECT_EQ(bus->controls, VehicleControls{}) << c.button;
    }
    // A button hidden while held lets go.
    pointer({460, 110}, true);
    object("Canvas/ButtonsSteering").setActive(false);
    frames(1);
    EXPECT_EQ(bus->controls.steering, 0);
}

// A pedal is held while any finger (or the mouse) that went down on it stays
// down: a second finger joining and lifting again does not let go of it.
TEST_F(InputTest, APedalHeldByTwoFingersIsHeldUntilTheLastLifts) {
    auto touch = [&](std::int64_t finger, Vec2 at, bool pressed) {
        engine().input().queueTouch(finger, at, pressed);
        frames(1);
    };
    const Vec2 throttle{1170, 110}, left{310, 110};
    touch(1, throttle, true);
    touch(2, throttle + Vec2(20, 10), true);
    touch(3, left, true);
    EXPECT_EQ(bus->controls, (VehicleControls{1, 0, 0, -1}));
    touch(2, throttle + Vec2(20, 10), false);
    EXPECT_EQ(bus->controls, (VehicleControls{1, 0, 0, -1})) << "finger 1 still holds the throttle";
    pointer(throttle, true);
    touch(1, throttle, false);
    EXPECT_EQ(bus->controls.throttle, 1) << "the mouse still holds it";
    pointer(throttle, false);
    EXPECT_EQ(bus->controls, (VehicleControls{0, 0, 0, -1}));
    touch(3, left, false);
    EXPECT_EQ(bus->controls, VehicleControls{});

    // Hidden while held, it lets go and stays let go when a finger that was
    // on it lifts after it is shown again.
    touch(1, throttle, true);
    touch(2, throttle, true);
    object("Canvas/Throttle").setActive(false);
    frames(1);
    EXPECT_EQ(bus->controls.throttle, 0);
    object("Canvas/Throttle").setActive(true);
    touch(1, throttle, false);
    touch(4, throttle, true);
    touch(2, throttle, false);
    EXPECT_EQ(bus->controls.throttle, 1) << "finger 4 went down on it after it was shown again";
    touch(4, throttle, false);
    EXPECT_EQ(bus->controls.throttle, 0);
}

TEST_F(InputTest, TiltModeSteersByTheSidewaysPullOfGravity) {
    VehicleController::setSteeringMode(SteeringMode::Tilt);
    frames(1);
    EXPECT_FALSE(object("Canvas/ButtonsSteering").activeSelf());
    EXPECT_FALSE(object("Canvas/WheelSteering").activeSelf());
    struct Case {
        float x;
        float want;
    };
    // Dead zone 0.05, then 2.5 × the rest of the range.
    const Case cases[] = {{0, 0}, {0.04f, 0}, {-0.04f, 0}, {0.24f, 0.5f}, {-0.24f, -0.5f}, {0.9f, 1}, {-3, -1}};
    for (const Case& c : cases) {
        engine().input().setTilt(Vec3(c.x, -1, 0));
        frames(1);
        EXPECT_NEAR(bus->controls.steering, c.want, 1e-4f) << "tilt " << c.x;
    }
    keys({Key::LeftArrow}, true);  // the keyboard still wins
    EXPECT_EQ(bus->controls.steering, -1);
}

TEST_F(InputTest, WheelModeSteersByTurningTheWheelWhichSpringsBack) {
    VehicleController::setSteeringMode(SteeringMode::Wheel);
    frames(1);
    EXPECT_FALSE(object("Canvas/ButtonsSteering").activeSelf());
    EXPECT_TRUE(object("Canvas/WheelSteering").activeSelf());
    auto& wheel = *object("Canvas/WheelSteering/Wheel").getComponent<SteeringWheel>();
    // Grab the top of the wheel and drag it a quarter turn clockwise, then on
    // round past the bottom: the wheel stops at its 180° lock.
    const Vec2 centre{350, 300};
    auto at = [&](float degrees) {
        const float r = glm::radians(degrees);
        return centre + 90.0f * Vec2(std::cos(r), std::sin(r));
    };
    pointer(at(90), true);
    pointer(at(45), true);
    pointer(at(0), true);
    EXPECT_NEAR(wheel.angle(), 90, 0.01f);
    EXPECT_NEAR(bus->controls.steering, 0.5f, 1e-4f);
    for (float a = -45; a >= -225; a -= 45) pointer(at(a), true);
    EXPECT_NEAR(wheel.angle(), 180, 0.01f);
    EXPECT_EQ(bus->controls.steering, 1);
    // Back anticlockwise across the left-hand seam of the angles.
    for (float a = 180; a <= 315; a += 45) pointer(at(a), true);
    EXPECT_NEAR(wheel.angle(), 0, 0.01f);
    pointer(at(360), true);
    EXPECT_NEAR(wheel.angle(), -45, 0.01f);
    EXPECT_NEAR(bus->controls.steering, -0.25f, 1e-4f);

    pointer(at(360), false);
    seconds(0.1f);  // 360°/s back towards the centre
    EXPECT_NEAR(wheel.angle(), -45 + 36 + 6, 1.0f);
    seconds(0.2f);
    EXPECT_EQ(wheel.angle(), 0);
    EXPECT_EQ(bus->controls.steering, 0);
}

}  // namespace
}  // namespace cb::test
