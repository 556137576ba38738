#pragma once
namespace cb {
class GlWindow;
class ScenarioRunner;
// The scenario step {"screenshot": "FILE.png"}: draws one more frame and
// writes it as PNG. Without a window (headless runs) it only says so.
void addScreenshotStep(ScenarioRunner& runner, GlWindow* window);
}  // namespace cb
