#pragma once
#include <string>
namespace cb::bench {
// Draw-list building for a 10,000-renderer city on the counting back end, and
// the draw calls of a gameplay frame of the game's own scene.
void runRenderBench(int frames, const std::string& dataDir);
// The 2,000-box scene in a 1280 x 720 window through the GL renderer:
// "render_boxes_2000 median_ms=… p99_ms=…", then the same without shadows.
int runWindowedRenderBench(int frames);
}  // namespace cb::bench
