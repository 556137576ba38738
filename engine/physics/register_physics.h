#pragma once
namespace cb {
// Makes this facility's components creatable from data.
void registerPhysicsComponents();
}  // namespace cb
