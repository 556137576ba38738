/*
 * Finds the other side's object through its collider and its transform through its body first,
 * allowing for null pointers.
 */
#include "engine/physics/collision.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace cb {

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }

Transform* Collision::transform() const {
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}

}  // namespace cb
