#pragma once
namespace cb::bench {
// Loading a generated city of 10,000 objects, the shipped cities and the
// menu: the longest frame of the load and the time from the request to the
// switch.
void runSceneLoadBench(int frames);
}  // namespace cb::bench
