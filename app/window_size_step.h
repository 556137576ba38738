#pragma once
namespace cb {
class GlWindow;
class ScenarioRunner;
// The scenario step {"window": [WIDTH, HEIGHT]}: resizes the window, so the
// UI lays out for another screen (screenshots at other sizes). Without a
// window it sets the screen size the UI and cameras lay out for.
void addWindowSizeStep(ScenarioRunner& runner, GlWindow* window);
}  // namespace cb
