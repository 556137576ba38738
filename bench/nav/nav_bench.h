#pragma once
namespace cb::bench {
// Navigation on a city of 1 km² of road grid: building and loading its mesh,
// a cross-city path, the route line's per-frame request, a crowd walking.
void runNavBench(int frames);
}  // namespace cb::bench
