#pragma once
// Bullet side of a VehicleController; only the vehicle sources include this.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace cb {

class PhysicsWorld;

inline btVector3 toBtVec(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBtVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBtQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Wheel rays go through the engine's own query: it sees static colliders
// (Bullet's default caster only takes rigid bodies), skips triggers such as
// stop zones, and never hits the bus itself.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    PhysicsWorld* world = nullptr;
    const Rigidbody* self = nullptr;
    std::uint32_t layers = 0xFFFFFFFFu;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

// The raycast vehicle is never added to the world as an action: the
// controller steps it from FixedUpdate, just before the world's step, so its
// spring and brake impulses meet gravity in the same step (a standing bus then
// reads zero velocity) and nothing is left in the world when the bus leaves it.
struct VehicleRuntime {
    Ref<Rigidbody> body;                       // the body the vehicle was built on
    WheelRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<Quat> visualBase;              // each visual's rotation relative to the bus at build
    Vec3 centerOfMass{0, 0, 0};                // the layout was made for this centre and scale
    Vec3 scale{1, 1, 1};
    int drivenWheels = 0;
};

}  // namespace cb
