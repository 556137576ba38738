#pragma once
namespace cb {
// Makes this package's components creatable from data.
void registerMinimapComponents();
}  // namespace cb
