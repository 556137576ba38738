#pragma once
namespace cb::bench {
// The engine core's frame costs: behaviours, routines, instantiation, pooling, store.
void runCoreBench(int frames);
}  // namespace cb::bench
