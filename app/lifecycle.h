#pragma once
// What the window's life does to the game: losing the focus pauses a running
// level the way its pause button does; going to the background (minimised)
// commits the store; closing commits it and quits.
namespace cb {
class Engine;
// True when a level was running and is now paused.
bool pauseRunningLevel(Engine& engine);
// Escape: pauses a running level, or resumes one its pause panel shows.
void onBack(Engine& engine);
void onFocusLost(Engine& engine);
void onBackground(Engine& engine);
void onClose(Engine& engine);
}  // namespace cb
