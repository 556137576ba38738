#include "app/game_steps.h"

#include <cmath>

#include "app/scenario_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {
namespace {

const char* const kDriveKeys[] = {"throttle", "steer", "brake", "handbrake", "seconds"};

std::string checkDrive(const Json& v) {
    if (!v.is_object()) return "\"drive\" takes {\"throttle\", \"steer\", \"brake\", \"handbrake\", \"seconds\"}";
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* k : kDriveKeys) known = known || it.key() == k;
        if (!known) return cat("unknown key '", it.key(), "' in drive");
        if (!it.value().is_number()) return cat("drive '", it.key(), "' must be a number");
    }
    if (!v.contains("seconds") || v["seconds"].get<double>() < 0) return "drive needs \"seconds\" (0 or more)";
    auto in = [&](const char* k, double lo, double hi) {
        return !v.contains(k) || (v[k].get<double>() >= lo && v[k].get<double>() <= hi);
    };
    if (!in("throttle", -1, 1) || !in("brake", 0, 1) || !in("handbrake", 0, 1) || !in("steer", -1, 1))
        return "drive values: throttle and steer from -1 to 1, brake and handbrake from 0 to 1";
    return "";
}

// Drives the bus through the player's input component, as a player holding
// the controls would, then lets go.
std::string runDrive(const Json& v, ScenarioRunner& r) {
    auto* input = findObjectOfType<VehicleInput>();
    if (!input) return "there is no vehicle input in the loaded scenes";
    if (!input->target) return "the vehicle input has no bus yet";
    VehicleControls c;
    c.throttle = v.value("throttle", 0.0f);
    c.steering = v.value("steer", 0.0f);
    c.brake = v.value("brake", 0.0f);
    c.handbrake = v.value("handbrake", 0.0f);
    input->drive(c);
    r.frames(static_cast<int>(std::lround(v["seconds"].get<double>() / r.dt())));
    if (Ref<VehicleInput> still = findObjectOfType<VehicleInput>()) still->release();
    return "";
}

}  // namespace

void addGameSteps(ScenarioRunner& runner) { runner.addStep("drive", {checkDrive, runDrive}); }

}  // namespace cb
