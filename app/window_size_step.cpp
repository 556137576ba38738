/*
 * Adds the "window" step: its check accepts two whole numbers within the limits, and its run
 * resizes the window, or without one sets only the engine's screen size, and then asks the runner
 * for one frame.
 */
#include "app/window_size_step.h"

#include "app/gl_window.h"
#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace cb {
namespace {

// From a phone's small side to a large monitor; past that a typo, not a screen.
constexpr int kMinSide = 64, kMaxSide = 7680;

}  // namespace

void addWindowSizeStep(ScenarioRunner& runner, GlWindow* window) {
    ScenarioRunner::StepKind kind;
    kind.check = [](const Json& v) -> std::string {
        const auto side = [](const Json& n) {
            // Both limits are allowed: 64 and 7680 pass, 63 and 1280.5 do not.
            return n.is_number_integer() && n.get<long long>() >= kMinSide && n.get<long long>() <= kMaxSide;
        };
        if (!v.is_array() || v.size() != 2 || !side(v[0]) || !side(v[1]))
            return cat("\"window\" takes [width, height] in whole pixels from ", kMinSide, " to ", kMaxSide);
        return "";
    };
    kind.run = [window](const Json& v, ScenarioRunner& r) -> std::string {
        const int w = v[0].get<int>(), h = v[1].get<int>();
        if (window) {
            if (std::string err = window->resize(w, h); !err.empty()) return err;
        } else {
            Screen::setSize(w, h);
        }
        // Comes after the new size is set; a failed resize returns before it.
        r.frames(1);
        return "";
    };
    runner.addStep("window", std::move(kind));
}

}  // namespace cb
