#include "packages/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/field_check.h"
#include "engine/core/log.h"
#include "engine/core/method_table.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/vehicle_runtime.h"

namespace cb {

namespace {

SteeringMode g_steeringMode = SteeringMode::Buttons;

constexpr float kKmh = 1.0f / 3.6f;
// Below this speed a braked bus counts as standing: its brakes hold it.
constexpr float kStandingSpeed = 0.5f;
// Where the engine force starts to fade before the top speed.
constexpr float kTopSpeedBand = 0.15f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float unit(float v) { return std::clamp(finiteOr(v, 0), 0.0f, 1.0f); }
float signedUnit(float v) { return std::clamp(finiteOr(v, 0), -1.0f, 1.0f); }

std::string label(const Component& c) {
    const GameObject* go = c.gameObject();
    return cat("object '", go ? go->path() : std::string("?"), "': VehicleController");
}

}  // namespace

// ---- records ----------------------------------------------------------------

void VehicleControls::fields(FieldVisitor& f) {
    f("throttle", throttle, range(-1, 1));
    f("brake", brake, range(0, 1));
    f("handbrake", handbrake, range(0, 1));
    f("steering", steering, range(-1, 1));
}

void VehicleWheel::fields(FieldVisitor& f) {
    f("position", position, finite());
    f("steer", steer);
    f("drive", drive);
    f("visual", visual);
}

// ---- Bullet glue ------------------------------------------------------------

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const Vec3 a = fromBtVec(from), b = fromBtVec(to);
    const float length = glm::length(b - a);
    RaycastHit hit;
    if (!world || !(length > 0) || !world->raycast(a, b - a, hit, length, layers, false, self)) return nullptr;
    result.m_hitPointInWorld = toBtVec(hit.point);
    result.m_hitNormalInWorld = toBtVec(hit.normal);
    result.m_distFraction = hit.distance / length;
    return hit.collider;
}

// ---- the component ----------------------------------------------------------

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() = default;

void VehicleController::fields(FieldVisitor& f) {
    f("controls", controls);
    f("engineForce", engineForce, atLeast(0));
    f("brakeForce", brakeForce, atLeast(0));
    f("handbrakeForce", handbrakeForce, atLeast(0));
    f("rollingResistance", rollingResistance, atLeast(0));
    f("maxSteerAngle", maxSteerAngle, range(0, 80));
    f("highSpeedSteerAngle", highSpeedSteerAngle, range(0, 80));
    f("steerSpeed", steerSpeed, above(0));
    f("maxSpeedKmh", maxSpeedKmh, above(0));
    f("maxReverseSpeedKmh", maxReverseSpeedKmh, atLeast(0));
    f("wheels", wheels);
    f("wheelRadius", wheelRadius, above(0));
    f("suspensionRestLength", suspensionRestLength, above(0));
    f("suspensionTravel", suspensionTravel, atLeast(0));
    f("suspensionStiffness", suspensionStiffness, above(0));
    f("suspensionDamping", suspensionDamping, atLeast(0));
    f("suspensionCompression", suspensionCompression, atLeast(0));
    f("friction", friction, atLeast(0));
    f("rollInfluence", rollInfluence, range(0, 1));
    f("groundLayers", groundLayers);
    f("resetHeight", resetHeight, atLeast(0));
}

std::string VehicleController::checkFields() const {
    if (!body()) return "needs a Rigidbody on its object";
    if (wheels.size() < 3)
        return cat("field 'wheels': the bus needs at least 3 wheels to stand on, got ", wheels.size());
    bool anyDrive = false;
    for (const VehicleWheel& w : wheels) anyDrive = anyDrive || w.drive;
    if (!anyDrive && engineForce > 0)
        return "field 'wheels': no wheel has 'drive' set, so the engine could not move the bus";
    return {};
}

void VehicleController::state(FieldVisitor& f) {
    float s = speed(), angle = steerAngle(), hb = effectiveHandbrake();
    int onGround = wheelsOnGround();
    bool hold = holding_;
    f("speed", s);
    f("steerAngle", angle);
    f("wheelsOnGround", onGround);
    f("handbrakeInput", handbrakeHold_);
    f("effectiveHandbrake", hb);
    f("holding", hold);
}

void VehicleController::methods(MethodTable& m) {
    m.add("resetVehicle", &VehicleController::resetVehicle);
    m.add("setThrottleInput", &VehicleController::setThrottleInput);
    m.add("setHandbrakeInput", &VehicleController::setHandbrakeInput);
}

SteeringMode VehicleController::steeringMode() { return g_steeringMode; }

void VehicleController::setSteeringMode(SteeringMode m) {
    const int i = static_cast<int>(m);
    g_steeringMode = i >= 0 && i <= 2 ? m : SteeringMode::Wheel;  // the settings treat anything else as the wheel
}

Rigidbody* VehicleController::body() const { return getComponent<Rigidbody>(); }

void VehicleController::setThrottleInput(float v) { controls.throttle = signedUnit(v); }

void VehicleController::setHandbrakeInput(float v) { handbrakeHold_ = unit(v); }

float VehicleController::effectiveHandbrake() const { return std::max(handbrakeHold_, unit(controls.handbrake)); }

float VehicleController::speed() const {
    const Rigidbody* rb = body();
    const Transform* t = transform();
    if (!rb || !t) return 0;
    return glm::dot(rb->velocity(), t->forward());
}

float VehicleController::steerAngle() const {
    if (!rt_ || !rt_->vehicle) return 0;
    const btRaycastVehicle& v = *rt_->vehicle;
    for (int i = 0; i < v.getNumWheels(); ++i)
        if (v.getWheelInfo(i).m_bIsFrontWheel) return glm::degrees(static_cast<float>(v.getWheelInfo(i).m_steering));
    return 0;
}

int VehicleController::wheelsOnGround() const {
    if (!rt_ || !rt_->vehicle) return 0;
    int n = 0;
    for (int i = 0; i < rt_->vehicle->getNumWheels(); ++i)
        if (rt_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

// ---- building -----------------------------------------------------------------

bool VehicleController::build() {
    // Data was checked when it loaded; code or a tool may have changed the
    // tuning since, and Bullet is not given a bus it cannot simulate.
    std::string problem = checkDeclaredRules(*this);
    if (problem.empty()) problem = checkFields();
    Rigidbody* rb = body();
    if (!problem.empty()) {
        if (!reportedBroken_) Log::error(cat(label(*this), ": ", problem, "; it does not drive"));
        reportedBroken_ = true;
        if (rt_) rt_->vehicle.reset();
        return false;
    }
    reportedBroken_ = false;
    if (!rt_) rt_ = std::make_unique<VehicleRuntime>();
    VehicleRuntime& r = *rt_;
    if (r.body.get() != rb || !r.vehicle) {
        r.vehicle.reset();
        r.body = rb;
        btRaycastVehicle::btVehicleTuning none;
        r.vehicle = std::make_unique<btRaycastVehicle>(none, &rb->bulletBody(), &r.raycaster);
        r.vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, like our transforms
    }
    r.raycaster.world = &PhysicsWorld::get();  // lives as long as the engine, and so does the bus
    r.raycaster.self = rb;
    r.raycaster.layers = static_cast<std::uint32_t>(groundLayers);

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_maxSuspensionTravelCm = suspensionTravel * 100;
    tuning.m_frictionSlip = friction;
    // Bullet caps each spring's force; allow a hard landing, not just the bus's weight.
    tuning.m_maxSuspensionForce = rb->mass() * 9.81f * 8;

    const Transform* t = transform();
    r.centerOfMass = rb->centerOfMass();
    r.scale = t->lossyScale();
    btRaycastVehicle& v = *r.vehicle;
    const Quat inv = glm::inverse(t->rotation());
    // A visual's own rotation on the bus, without the steering and rolling it
    // may already show from before a rebuild.
    r.visualBase.resize(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const Transform* vis = wheels[i].visual.get();
        Quat spin(1, 0, 0, 0);
        if (static_cast<int>(i) < v.getNumWheels()) {
            const btWheelInfo& old = v.getWheelInfo(static_cast<int>(i));
            spin = glm::angleAxis(static_cast<float>(old.m_steering), kUp) *
                   glm::angleAxis(static_cast<float>(old.m_rotation), kRight);
        }
        r.visualBase[i] = vis ? glm::inverse(spin) * inv * vis->rotation() : Quat(1, 0, 0, 0);
    }
    v.m_wheelInfo.clear();
    r.drivenWheels = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = wheels[i];
        // Bullet's chassis frame sits at the centre of mass; the spring hangs from
        // its rest length above the wheel centre.
        const Vec3 hardPoint = r.scale * (w.position - r.centerOfMass) + Vec3(0, suspensionRestLength, 0);
        btWheelInfo& info = v.addWheel(toBtVec(hardPoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                       suspensionRestLength, wheelRadius, tuning, w.steer);
        info.m_rollInfluence = rollInfluence;
        info.m_raycastInfo.m_groundObject = nullptr;
        info.m_wheelsSuspensionForce = 0;
        info.m_skidInfo = 1;
        if (w.drive) ++r.drivenWheels;
    }
    v.resetSuspension();
    return true;
}

// Built at Start, so code that adds the component and then sets its wheels
// gets a working bus; built again when tools change the tuning.
void VehicleController::Start() { build(); }

void VehicleController::OnValidate() {
    if (rt_ || reportedBroken_) build();
}

void VehicleController::FixedUpdate() { step(Time::fixedDeltaTime()); }

// ---- the step ---------------------------------------------------------------

void VehicleController::step(float dt) {
    holding_ = false;
    if (!rt_ || !rt_->vehicle || !(dt > 0)) return;
    VehicleRuntime& r = *rt_;
    Rigidbody* rb = r.body.get();
    // A frozen bus (kinematic at a stop, or its body switched off) is placed by
    // the game, not driven; Bullet's springs would divide by its zero inverse mass.
    if (!rb || !rb->isInWorld() || rb->isKinematic() || !rb->isActiveAndEnabled()) return;
    btRigidBody& b = rb->bulletBody();
    if (!(b.getInvMass() > 0)) return;
    btRaycastVehicle& v = *r.vehicle;
    if (wheels.size() != static_cast<std::size_t>(v.getNumWheels())) {  // code changed the layout
        build();
        return;
    }
    const Transform* t = transform();
    const Vec3 scale = t->lossyScale();
    if (rb->centerOfMass() != r.centerOfMass || scale != r.scale) {
        // The wheels hang from the body's frame, which moved with the centre of mass.
        for (int i = 0; i < v.getNumWheels(); ++i) {
            const Vec3 hardPoint = scale * (wheels[static_cast<std::size_t>(i)].position - rb->centerOfMass()) +
                                   Vec3(0, suspensionRestLength, 0);
            v.getWheelInfo(i).m_chassisConnectionPointCS = toBtVec(hardPoint);
        }
        r.centerOfMass = rb->centerOfMass();
        r.scale = scale;
    }
    // We run before the world's step, which is when it notices that code moved
    // a body; a bus just placed or reset must cast its wheels from its new place.
    const btTransform& pose = b.getWorldTransform();
    const Vec3 origin = t->transformPoint(r.centerOfMass);
    const Quat rot = t->rotation();
    if (glm::length(fromBtVec(pose.getOrigin()) - origin) > 1e-4f ||
        std::abs(glm::dot(fromBtQuat(pose.getRotation()), rot)) < 1 - 1e-6f)
        PhysicsWorld::get().syncTransforms();

    const btVector3 forward = v.getForwardVector();
    const float along = static_cast<float>(forward.dot(b.getLinearVelocity()));

    // Steering follows the driver at a finite rate, and the lock narrows with speed.
    const float wanted = signedUnit(controls.steering);
    const float turn = steerSpeed * dt;
    steerInput_ = std::clamp(wanted, steerInput_ - turn, steerInput_ + turn);
    const float fastness = std::clamp(std::abs(along) / (maxSpeedKmh * kKmh), 0.0f, 1.0f);
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fastness;
    const float angle = glm::radians(steerInput_ * lock);

    const float throttle = signedUnit(controls.throttle);
    const float brake = unit(controls.brake);
    const float handbrake = effectiveHandbrake();
    float drive = 0;
    // The brake pedal wins over the throttle, and a full handbrake cuts the engine.
    if (brake <= 0 && handbrake < 1 && throttle != 0 && r.drivenWheels > 0) {
        const float limit = (throttle > 0 ? maxSpeedKmh : maxReverseSpeedKmh) * kKmh;
        const float towards = throttle > 0 ? along : -along;
        const float fade = limit > 0 ? std::clamp((limit - towards) / (kTopSpeedBand * limit), 0.0f, 1.0f) : 0.0f;
        drive = throttle * engineForce * fade * (1 - handbrake);
    }
    const float braking = std::max(brake * brakeForce, handbrake * handbrakeForce);
    // A standing, braked bus is held by the brakes as a whole (below); Bullet's
    // wheel brakes only work on a rolling bus.
    const bool standing = braking > 0 && drive == 0 && std::abs(along) < kStandingSpeed;
    const float wheelBrake = standing ? 0.0f
                                      : (braking > 0 || drive != 0 ? braking : rollingResistance) * dt /
                                            static_cast<float>(v.getNumWheels());
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const VehicleWheel& w = wheels[static_cast<std::size_t>(i)];
        const bool powered = w.drive && drive != 0;
        v.setSteeringValue(w.steer ? angle : 0.0f, i);
        // Bullet ignores a wheel's brake while it has engine force, so a wheel does one or the other.
        v.applyEngineForce(powered ? drive / static_cast<float>(r.drivenWheels) : 0.0f, i);
        v.setBrake(powered ? 0.0f : wheelBrake, i);
    }

    v.updateVehicle(dt);

    if (standing) holdStill(b, forward, braking * dt, dt);
}

// The brakes of the wheels on the ground stop a standing bus and take up the
// pull of gravity along the ground that the coming step adds, so it stands
// still rather than creeping downhill — as far as the brakes are strong
// enough. Sideways the tyres do the same, up to their grip.
void VehicleController::holdStill(btRigidBody& b, const btVector3& forward, float brakeImpulse, float dt) {
    const btRaycastVehicle& v = *rt_->vehicle;
    btVector3 normal(0, 0, 0);
    int contacts = 0;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        if (!w.m_raycastInfo.m_isInContact) continue;
        normal += w.m_raycastInfo.m_contactNormalWS;
        ++contacts;
    }
    if (contacts == 0 || normal.length2() < 1e-8f) return;
    normal.normalize();
    btVector3 ahead = forward - normal * forward.dot(normal);  // along the ground
    if (ahead.length2() < 1e-8f) return;
    ahead.normalize();
    const btVector3 side = normal.cross(ahead);
    const float mass = 1 / static_cast<float>(b.getInvMass());
    const btVector3 vel = b.getLinearVelocity();
    const btVector3 g = b.getGravity();
    const float share = static_cast<float>(contacts) / static_cast<float>(v.getNumWheels());
    const float brakeGrip = brakeImpulse * share;
    const float tyreGrip = friction * mass * std::abs(static_cast<float>(g.dot(normal))) * dt * share;
    const float needAhead = -mass * static_cast<float>(vel.dot(ahead) + g.dot(ahead) * dt);
    const float needSide = -mass * static_cast<float>(vel.dot(side) + g.dot(side) * dt);
    const float gotAhead = std::clamp(needAhead, -brakeGrip, brakeGrip);
    b.applyCentralImpulse(ahead * gotAhead + side * std::clamp(needSide, -tyreGrip, tyreGrip));
    holding_ = gotAhead == needAhead;
}

// ---- reset and visuals ------------------------------------------------------

void VehicleController::resetVehicle() {
    Transform* t = transform();
    Rigidbody* rb = body();
    if (!t) return;
    // Keep the heading: the forward direction on the ground, or for a bus on
    // its nose or tail, where its roof points.
    const Vec3 f = t->forward(), u = t->up();
    Vec3 heading(f.x, 0, f.z);
    if (glm::length(heading) < 0.1f) heading = f.y > 0 ? -Vec3(u.x, 0, u.z) : Vec3(u.x, 0, u.z);
    if (glm::length(heading) < 1e-4f) heading = kForward;
    heading = glm::normalize(heading);
    const Quat upright = uprightFacing(heading);

    // Pivot on the middle of the wheels, where the bus stands.
    Vec3 middle(0, 0, 0);
    float lowest = 0;
    for (const VehicleWheel& w : wheels) middle += w.position;
    if (!wheels.empty()) {
        middle /= static_cast<float>(wheels.size());
        lowest = wheels[0].position.y - wheelRadius;
        for (const VehicleWheel& w : wheels) lowest = std::min(lowest, w.position.y - wheelRadius);
    }
    const Vec3 scale = t->lossyScale();
    const Vec3 pivot = t->transformPoint(middle);
    float groundY = pivot.y - scale.y * (middle.y - lowest);
    RaycastHit hit;
    if (PhysicsWorld::get().raycast(pivot + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 100.0f,
                                    static_cast<std::uint32_t>(groundLayers), false, rb))
        groundY = hit.point.y;
    const Vec3 placed(pivot.x, groundY + resetHeight + scale.y * (middle.y - lowest), pivot.z);
    t->setPositionAndRotation(placed - upright * (scale * middle), upright);

    steerInput_ = 0;
    if (rb) {
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
        rb->bulletBody().clearForces();
    }
    if (rt_ && rt_->vehicle) {
        btRaycastVehicle& v = *rt_->vehicle;
        v.resetSuspension();
        for (int i = 0; i < v.getNumWheels(); ++i) {
            v.getWheelInfo(i).m_deltaRotation = 0;
            v.setSteeringValue(0, i);
        }
    }
}

void VehicleController::LateUpdate() { placeVisuals(); }

void VehicleController::placeVisuals() {
    if (!rt_ || !rt_->vehicle) return;
    const VehicleRuntime& r = *rt_;
    const btRaycastVehicle& v = *r.vehicle;
    const Transform* t = transform();
    const Quat rot = t->rotation();
    const std::size_t n = std::min(wheels.size(), static_cast<std::size_t>(v.getNumWheels()));
    for (std::size_t i = 0; i < n; ++i) {
        Transform* vis = wheels[i].visual.get();
        if (!vis) continue;
        const btWheelInfo& w = v.getWheelInfo(static_cast<int>(i));
        // The wheel centre hangs down the spring from its hard point, in the
        // body frame at the centre of mass.
        const Vec3 centre = fromBtVec(w.m_chassisConnectionPointCS) -
                            Vec3(0, static_cast<float>(w.m_raycastInfo.m_suspensionLength), 0);
        const Vec3 local = r.centerOfMass + centre / r.scale;
        const Quat spin = glm::angleAxis(static_cast<float>(w.m_steering), kUp) *
                          glm::angleAxis(static_cast<float>(w.m_rotation), kRight);
        vis->setPositionAndRotation(t->transformPoint(local), rot * spin * r.visualBase[i]);
    }
}

}  // namespace cb
