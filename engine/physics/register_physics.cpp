/*
 * Ties the type names used in data to the physics component types and gives collision meshes their
 * loader. It has to run before data that names these types is read.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/type_of.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace cb {

void registerPhysicsComponents() {
    registerComponent<Collider>("Collider");  // for references to a collider of any kind
    registerComponent<BoxCollider>("BoxCollider");
    registerComponent<SphereCollider>("SphereCollider");
    registerComponent<CapsuleCollider>("CapsuleCollider");
    registerComponent<MeshCollider>("MeshCollider");
    registerComponent<Rigidbody>("Rigidbody");
    // The loader passes the path on and lets CollisionMesh::load report a failure through error.
    setAssetLoader<CollisionMesh>(
        [](const std::string& path, std::string& error) { return CollisionMesh::load(path, error); });
}

}  // namespace cb
