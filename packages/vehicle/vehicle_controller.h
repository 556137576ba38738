#pragma once
// The bus: a Rigidbody with its box collider, driven on Bullet's raycast
// vehicle. Every driver (player input, autopilot, scenario) writes `controls`;
// the vehicle reads them in each fixed step, never in Update.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btRigidBody;
class btVector3;

namespace cb {

class Rigidbody;
struct VehicleRuntime;

// How the player steers on a phone; chosen in the settings, global to the game.
enum class SteeringMode { Buttons = 0, Tilt = 1, Wheel = 2 };

struct VehicleControls {
    float throttle = 0;   // 0..1 forward; below 0 drives backwards
    float brake = 0;      // 0..1
    float handbrake = 0;  // 0..1
    float steering = 0;   // -1 full left .. 1 full right
    void fields(FieldVisitor& f);
    bool operator==(const VehicleControls&) const = default;
};

struct VehicleWheel {
    Vec3 position{0, 0, 0};   // wheel centre with the spring at rest, in the bus's local space
    bool steer = false;       // turns with the steering
    bool drive = false;       // takes the engine force
    Ref<Transform> visual;    // optional: placed on the wheel every frame
    void fields(FieldVisitor& f);
};

class VehicleController : public Behaviour {
public:
    VehicleController();
    ~VehicleController() override;

    VehicleControls controls;  // what the driver wants; read each fixed step

    // Tuning. Forces are totals for the whole bus, in newtons.
    float engineForce = 26000;
    float brakeForce = 90000;
    float handbrakeForce = 120000;
    float rollingResistance = 2500;   // slows a coasting bus
    float maxSteerAngle = 32;         // degrees, at a standstill
    float highSpeedSteerAngle = 8;    // degrees, at maxSpeedKmh (less lock as the bus goes faster)
    float steerSpeed = 2.5f;          // steering travel per second (full lock to centre is 1)
    float maxSpeedKmh = 70;
    float maxReverseSpeedKmh = 15;
    std::vector<VehicleWheel> wheels;
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.35f;
    float suspensionTravel = 0.25f;         // metres up or down from rest
    float suspensionStiffness = 35;         // spring force per metre, per kilogram of the bus, per wheel
    float suspensionDamping = 3.0f;         // while the spring extends, per kilogram
    float suspensionCompression = 4.5f;     // while it compresses, per kilogram
    float friction = 1.1f;                  // tyre grip (friction coefficient)
    float rollInfluence = 0.1f;             // 0: cornering forces cannot roll the bus, 1: fully
    int groundLayers = -1;                  // layers the wheels stand on
    float resetHeight = 0.5f;               // wheel clearance above the ground after a reset

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void state(FieldVisitor& f) override;
    void OnValidate() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    static void methods(MethodTable& m);

    // Game-side inputs, for a toll barrier that stops the bus for a while.
    void setThrottleInput(float v);   // writes controls.throttle (the driver writes it again next frame)
    // A hold set by the game: the effective handbrake is max(hold, controls.handbrake).
    void setHandbrakeInput(float v);
    float handbrakeInput() const { return handbrakeHold_; }
    float effectiveHandbrake() const;

    float speed() const;  // forward speed in m/s, negative backwards
    float steerAngle() const;  // degrees the steered wheels are turned now
    int wheelsOnGround() const;
    // Upright where it stands (yaw kept, lifted clear of the ground), at rest.
    void resetVehicle();
    Rigidbody* body() const;

    static SteeringMode steeringMode();
    static void setSteeringMode(SteeringMode m);

private:
    bool build();
    void step(float dt);
    void holdStill(btRigidBody& b, const btVector3& forward, float brakeImpulse, float dt);
    void placeVisuals();

    float handbrakeHold_ = 0;
    float steerInput_ = 0;  // the steering as it follows controls.steering
    bool holding_ = false;
    bool reportedBroken_ = false;
    std::unique_ptr<VehicleRuntime> rt_;  // Bullet side; each copy makes its own
};

}  // namespace cb
