/*
 * Teaches the scenario runner the steps and expectations that need the game. Each is a pair: a
 * check function that validates the JSON, and a run function that acts or looks and returns "" or
 * the reason it failed. The run functions read their fields without testing them again, so they
 * depend on the check having passed. "drive" and "autopilot" advance the game through the runner's
 * frames and release the controls afterwards; the others finish without advancing it.
 */
#include "app/game_steps.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/scenario_runner.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameEventLog.h"
#include "game/play/GameManager.h"
#include "packages/analytics/analytics_service.h"
#include "packages/notifications/local_notifications.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {
namespace {

// The keys a drive step may hold. A key that runDrive() starts to read must be added here too, or
// checkDrive() rejects it as unknown.
const char* const kDriveKeys[] = {"throttle", "steer", "brake", "handbrake", "seconds"};

std::string checkDrive(const Json& v) {
    if (!v.is_object()) return "\"drive\" takes {\"throttle\", \"steer\", \"brake\", \"handbrake\", \"seconds\"}";
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* k : kDriveKeys) known = known || it.key() == k;
        if (!known) return cat("unknown key '", it.key(), "' in drive");
        if (!it.value().is_number()) return cat("drive '", it.key(), "' must be a number");
    }
    // Only the duration is required; runDrive() takes 0 for each control left out.
    if (!v.contains("seconds")) return "drive needs \"seconds\"";
    if (std::string err = ScenarioRunner::checkSeconds(v["seconds"], "drive \"seconds\""); !err.empty()) return err;
    // An absent key passes, and both limits are allowed values. Reading as double is sound because
    // the loop above has already refused non-numbers.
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
    // Reported as a failure of the step, since driving without a target would otherwise let the
    // scenario run on with a bus that never moves.
    if (!input->target) return "the vehicle input has no bus yet";
    VehicleControls c;
    c.throttle = v.value("throttle", 0.0f);
    c.steering = v.value("steer", 0.0f);
    c.brake = v.value("brake", 0.0f);
    c.handbrake = v.value("handbrake", 0.0f);
    input->drive(c);
    // Rounds to the nearest whole frame, so 0.5 s at a dt of 1/60 is 30 frames even if the
    // division lands slightly below. The controls were handed over once, before all of these
    // frames.
    r.frames(static_cast<int>(std::lround(v["seconds"].get<double>() / r.dt())));
    // Searched for again, because the frames just run may have unloaded the scene that owned the
    // first one.
    if (Ref<VehicleInput> still = findObjectOfType<VehicleInput>()) still->release();
    return "";
}

std::string eventNames() {
    std::string all;
    // Walks the enum up to Count, so an event added before Count shows up in the error message by
    // itself.
    for (int i = 0; i < static_cast<int>(GameEvent::Count); ++i)
        all += cat(i ? ", " : "", "\"", gameEventName(static_cast<GameEvent>(i)), "\"");
    return all;
}

std::string checkAutopilot(const Json& v) {
    if (!v.is_object()) return "\"autopilot\" takes {\"until\": \"<event>\", \"seconds\": N}";
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "until" && it.key() != "seconds") return cat("unknown key '", it.key(), "' in autopilot");
    // Count doubles as the answer for a name that matches no event, so it is refused here and
    // runAutopilot() can convert the name without a check.
    if (!v.contains("until") || !v["until"].is_string() ||
        gameEventNamed(v["until"].get<std::string>()) == GameEvent::Count)
        return cat("autopilot \"until\" takes one of ", eventNames());
    if (!v.contains("seconds")) return "autopilot needs \"seconds\" (the longest it may take)";
    return ScenarioRunner::checkSeconds(v["seconds"], "autopilot \"seconds\"");
}

// The autopilot plays until the game reports the event, printing the game's
// events as it goes, then lets go of the controls.
std::string runAutopilot(const Json& v, ScenarioRunner& r) {
    const GameEvent until = gameEventNamed(v["until"].get<std::string>());
    // The time limit as a number of frames: 10 s at a dt of 1/60 allows 600.
    const long frames = std::lround(v["seconds"].get<double>() / r.dt());
    GameEventLog log(r.out());
    AutoPlayer player;
    std::string fault;
    // The event is looked for before each frame, so play stops on the frame after which it was
    // logged and does not use up the remaining time.
    for (long i = 0; i < frames && !log.count(until); ++i) {
        // Controls go in before the frame and the log looks after it, so an event is noticed in
        // the same pass that caused it. A failed press does not end the run; the latest one is
        // kept to explain a timeout.
        if (std::string err = applyDriveFrame(player.decide()); !err.empty()) fault = err;
        r.frames(1);
        log.afterFrame();
    }
    if (GameManager* gm = GameManager::instance.get(); gm && gm->vehicleInput) gm->vehicleInput->release();
    if (log.count(until)) return "";
    return cat("no \"", gameEventName(until), "\" within ", v["seconds"].get<double>(), " s",
               fault.empty() ? "" : cat(" (a press failed: ", fault, ")"));
}

// How an expectation names an analytics event: "Complete:LevelNo1" for a
// progression event, the event id for a design event.
std::string eventName(const AnalyticsEvent& e) {
    if (e.kind == AnalyticsEvent::Kind::Progression) return cat(progressionStatusName(e.status), ":", e.text);
    return e.text;
}

std::string checkAnalytics(const Json& e) {
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "analytics" && it.key() != "count") return cat("unknown key '", it.key(), "' in an analytics expectation");
    if (!e["analytics"].is_string()) return "\"analytics\" takes an event name (\"Complete:LevelNo1\" or a design event id)";
    // Negative numbers and fractions are refused by type, even whole ones written with a point: 2
    // passes, while -1 and 2.0 do not.
    if (e.contains("count") && !(e["count"].is_number_unsigned() && e["count"].get<unsigned long long>() <= 1000000))
        return "\"count\" takes a whole number of events from 0 to 1000000";
    return "";
}

// Without "count": at least one such event was sent; with it: exactly that many.
std::string runAnalytics(const Json& e, ScenarioRunner& r) {
    auto* service = r.engine().system<AnalyticsService>();
    const std::string want = e["analytics"].get<std::string>();
    std::size_t n = 0;
    std::string sent;
    // Without an analytics service nothing counts as sent, so a "count" of 0 still holds and an
    // expectation without a count fails.
    if (service)
        for (const AnalyticsEvent& ev : service->events()) {
            const std::string name = eventName(ev);
            // The comparison adds 1 for a match and 0 otherwise. All names are gathered as well,
            // matching or not, so that a failure can show what was sent instead.
            n += name == want;
            sent += (sent.empty() ? "" : ", ") + name;
        }
    if (e.contains("count")) {
        const auto count = e["count"].get<std::size_t>();
        return n == count ? "" : cat(n, " such events were sent (sent: ", sent.empty() ? "none" : sent, ")");
    }
    return n ? "" : cat("no such event was sent (sent: ", sent.empty() ? "none" : sent, ")");
}

// "2026-03-01T09:00": the local date and time the engine's clock is set to.
bool parseLocal(const Json& v, LocalDateTime& t) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    char sep = 0, c1 = 0, c2 = 0, c3 = 0;
    // The separators are read as plain characters and compared below. Nine conversions mean that
    // all five numbers and four separators were found.
    if (std::sscanf(s.c_str(), "%4d%c%2d%c%2d%c%2d%c%2d", &t.year, &c1, &t.month, &c2, &t.day, &sep, &t.hour, &c3,
                    &t.minute) != 9)
        return false;
    // The length check catches what sscanf lets through, such as trailing text or a missing zero:
    // "2026-3-01T09:00" converts fully but has 15 characters.
    return s.size() == 16 && c1 == '-' && c2 == '-' && sep == 'T' && c3 == ':' && isValidDate(t.year, t.month, t.day) &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60;
}

std::string checkClock(const Json& v) {
    LocalDateTime t;
    return parseLocal(v, t) ? "" : "\"clock\" takes a local date and time \"YYYY-MM-DDTHH:MM\"";
}

// The scenario owns the calendar: a manual clock, set to the given local time.
std::string runClock(const Json& v, ScenarioRunner& r) {
    LocalDateTime t;
    // The result can be ignored because checkClock() ran the same parser on the value; the call is
    // here to fill t.
    parseLocal(v, t);
    auto clock = std::make_unique<ManualClock>();
    clock->setLocal(t);
    // The engine takes over the clock, and a later "clock" step installs a new one in its place.
    r.engine().setClock(std::move(clock));
    return "";
}

std::string checkType(const Json& v) {
    // Two entries in all, with both names present, leave no room for an unknown key.
    return v.is_object() && v.size() == 2 && v.contains("path") && v["path"].is_string() && v.contains("text") &&
                   v["text"].is_string()
               ? ""
               : "\"type\" takes {\"path\": <object with an InputField>, \"text\": \"...\"}";
}

// Replaces an input field's text, as a player typing it would.
std::string runType(const Json& v, ScenarioRunner& r) {
    GameObject* go = r.engine().findByPath(v["path"].get<std::string>());
    if (!go) return "no such object";
    auto* field = go->getComponent<InputField>();
    if (!field) return "the object has no InputField";
    field->setText(v["text"].get<std::string>());
    return "";
}

std::string checkQuit(const Json& e) {
    // A size of 1 means "quit" stands alone, so a stray key beside it is an error and not silently
    // ignored.
    return e.size() == 1 && e["quit"].is_boolean() ? "" : "\"quit\" takes true or false";
}

std::string runQuit(const Json& e, ScenarioRunner& r) {
    const bool is = r.engine().app().quitRequested;
    return is == e["quit"].get<bool>() ? "" : (is ? "the game was asked to quit" : "the game was not asked to quit");
}

std::string checkLogOnce(const Json& e) {
    return e.size() == 1 && e["logOnce"].is_string() ? "" : "\"logOnce\" takes the text of a line";
}

// A fault reported once, not once a frame or once a read.
std::string runLogOnce(const Json& e, ScenarioRunner&) {
    const std::size_t n = Log::count(e["logOnce"].get<std::string>());
    // Both no line and repeated lines fail, and the count in the message tells which it was.
    return n == 1 ? "" : cat("the log holds ", n, " such lines");
}

// Shared check for expectations holding a single number. The upper limit also keeps the value
// within int, which runQualityLevel() converts it to.
std::string checkWholeNumber(const Json& e, const char* key) {
    return e.size() == 1 && e[key].is_number_unsigned() && e[key].get<unsigned long long>() <= 1000000
               ? ""
               : cat("\"", key, "\" takes a whole number from 0 to 1000000");
}

// The engine's quality level as the renderer reads it (0 is the lowest).
std::string runQualityLevel(const Json& e, ScenarioRunner& r) {
    const int is = r.engine().app().qualityLevel;
    return is == e["qualityLevel"].get<int>() ? "" : cat("the quality level is ", is);
}

// The notes waiting to be delivered, kept across runs.
std::string runNotifications(const Json& e, ScenarioRunner&) {
    // The pending notes come from a process-wide service and not from the runner's engine, which
    // is why the runner goes unused.
    const std::size_t n = LocalNotifications::get().pending().size();
    return n == e["notifications"].get<std::size_t>() ? "" : cat(n, " notes are pending");
}

}  // namespace

void addGameSteps(ScenarioRunner& runner) {
    runner.addStep("drive", {checkDrive, runDrive});
    runner.addStep("autopilot", {checkAutopilot, runAutopilot});
    runner.addExpectation("analytics", {checkAnalytics, runAnalytics});
    runner.addStep("clock", {checkClock, runClock});
    runner.addStep("type", {checkType, runType});
    runner.addExpectation("quit", {checkQuit, runQuit});
    runner.addExpectation("logOnce", {checkLogOnce, runLogOnce});
    // The lambda supplies the key name, as a check function receives nothing but the JSON.
    runner.addExpectation("qualityLevel", {[](const Json& e) { return checkWholeNumber(e, "qualityLevel"); }, runQualityLevel});
    runner.addExpectation("notifications",
                          {[](const Json& e) { return checkWholeNumber(e, "notifications"); }, runNotifications});
}

}  // namespace cb
