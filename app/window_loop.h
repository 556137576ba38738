#pragma once
namespace cb {
class Engine;
// Opens the 1280×720 window and runs the game until it quits. Returns the exit
// status; 3 when no window could be opened.
int runWindow(Engine& engine);
}  // namespace cb
