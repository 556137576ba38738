#pragma once
namespace cb::bench {
// Physics on a city of 1.2 km × 1.2 km of road grid (static boxes), a 12 t bus,
// 15 cars, 10 kinematic walkers and trigger zones: one fixed step, a whole
// frame around it, and the traffic spawner's queries.
void runPhysicsBench(int frames);
}  // namespace cb::bench
