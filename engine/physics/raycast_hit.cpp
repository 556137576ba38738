/*
 * Resolves a query hit to the body or transform it belongs to, giving null when no collider is
 * set.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace cb {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return rb->transform();
    return collider ? collider->transform() : nullptr;
}

}  // namespace cb
