/*
 * Registers the "screenshot" step as two lambdas: `check` vets the file name, and `run` asks the
 * window for a picture, advances the runner one frame so that there is something to capture, and
 * passes on the window's result as the step's outcome.
 */
#include "app/screenshot_step.h"

#include <filesystem>

#include "app/gl_window.h"
#include "app/scenario_runner.h"
#include "engine/core/log.h"

namespace cb {

void addScreenshotStep(ScenarioRunner& runner, GlWindow* window) {
    ScenarioRunner::StepKind kind;
    kind.check = [](const Json& v) -> std::string {
        if (!v.is_string()) return "\"screenshot\" takes a file name ending in .png";
        const std::string f = v.get<std::string>();
        // The size test comes first because substr would throw on a name under four characters.
        // Five is the least that leaves something before the extension: "a.png" passes, ".png"
        // alone does not.
        if (f.size() < 5 || f.substr(f.size() - 4) != ".png") return "\"screenshot\" takes a file name ending in .png";
        return "";
    };
    kind.run = [window](const Json& v, ScenarioRunner& r) -> std::string {
        if (!window) {
            Log::info("screenshot skipped: the scenario runs without a window");
            return "";
        }
        const std::filesystem::path file(v.get<std::string>());
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        window->requestScreenshot(file.string());
        r.frames(1);
        return window->screenshotResult();
    };
    runner.addStep("screenshot", std::move(kind));
}

}  // namespace cb
