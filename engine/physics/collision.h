#pragma once
// What OnCollisionEnter receives. The world keeps and refills these objects
// (the game asks for that anyway), so they are only valid during the call.
#include <vector>

#include "engine/core/math.h"

namespace cb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};  // from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other side
    Rigidbody* rigidbody = nullptr;  // the body the other side moves with; null for a static collider
    // The other side's velocity minus this side's, as they met (before the
    // step resolved the impact).
    Vec3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;  // the other collider's object
    // The other side's body transform if it has a body, else its collider's.
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& getContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

}  // namespace cb
