/*
 * Plays a JSON list of steps against an engine and reports each one as ok or FAIL. `run` goes
 * through the list twice: `checkStep` validates the form of every step before `runStep` performs
 * the first, so the running half reads values without testing their types again. Steps that take
 * game time go through `frames`, which wraps each engine tick in the optional hooks. Faults travel
 * as strings, where an empty one means success. Registered step kinds and expectations join both
 * passes, so a rule changed in a check has to be matched in the code that runs it.
 */
#include "app/scenario_runner.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/game_boot.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"

namespace cb {
namespace {

// An expectation with a key outside this set is refused, so a misspelt "equal" is reported instead
// of being ignored. Keys registered through `addExpectation` are not listed, because their objects
// go to their own check and never reach `checkExpect`.
const std::set<std::string> kExpectKeys = {"path", "component", "field", "equals", "above", "below", "active",
                                           "text", "store", "absent", "log", "timeScale"};

// Numbers in a scenario are taken only where they fit: a count beyond int
// must not wrap into some other count.
bool integerIn(const Json& v, long long lo, long long hi) {
    if (!v.is_number_integer()) return false;
    // Compared as unsigned before any conversion: 18446744073709551615 read as a long long would
    // become -1 and pass a range of INT_MIN to INT_MAX. The tests on the signs of `hi` and `lo`
    // come first because casting a negative bound to unsigned would make it huge.
    if (v.is_number_unsigned()) {  // how the parser keeps every non-negative integer
        const auto u = v.get<unsigned long long>();
        return hi >= 0 && u <= static_cast<unsigned long long>(hi) && (lo <= 0 || u >= static_cast<unsigned long long>(lo));
    }
    const long long x = v.get<long long>();
    return x >= lo && x <= hi;
}

// Measured as a double, since the value may not survive the narrowing: 1e39 is a fine double but
// lies above FLT_MAX (about 3.4e38).
bool floatFits(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= FLT_MAX; }

// The argument of a "call" as the method table takes it; false when `j` has
// no such form (or its number does not fit).
bool argFromJson(const Json& j, Arg& out) {
    // The JSON spelling picks the type: 3 becomes an int, 3.0 a float. An integer beyond int does
    // not fall through to float; it is refused, and `out` is then left as it was.
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_string()) out = j.get<std::string>();
    else if (j.is_number_integer() && integerIn(j, INT_MIN, INT_MAX)) out = static_cast<int>(j.get<long long>());
    else if (j.is_number_float() && floatFits(j)) out = j.get<float>();
    else return false;
    return true;
}

// Gives the first match in the object's component order, so a second component of the same type
// cannot be reached by name. The object keeps ownership of the result; null means no such
// component.
Component* componentNamed(GameObject& go, const std::string& name) {
    for (const auto& owned : go.components())
        if (owned->type().name == name) return owned.get();
    return nullptr;
}

const std::set<std::string> kCallKeys = {"path", "component", "method", "args"};

std::string checkCall(const Json& c) {
    if (!c.is_object()) return "\"call\" takes {\"path\", \"component\", \"method\", \"args\": [...]}";
    for (auto it = c.begin(); it != c.end(); ++it)
        if (!kCallKeys.count(it.key())) return cat("unknown key '", it.key(), "' in call");
    // `contains` has to come before `c[k]`: on a const Json, operator[] with a missing key is
    // undefined behaviour and does not yield null.
    for (const char* k : {"path", "component", "method"})
        if (!c.contains(k) || !c[k].is_string()) return "call needs \"path\", \"component\" and \"method\" as strings";
    if (!c.contains("args")) return "";
    const Json& args = c["args"];
    if (!args.is_array() || args.size() > 1) return "\"args\" is a list of at most one value (an operation takes one argument or none)";
    Arg a;
    // Runs at most once, as longer lists were refused above; an empty list passes and counts as no
    // argument. The converted value is thrown away here, and `runCall` converts it again.
    for (const Json& x : args)
        if (!argFromJson(x, a))
            return cat("call argument ", describe(x), " is not an int, a float within range, true, false or a string");
    return "";
}

// Keeps report lines readable: text over 120 characters is cut to 117 plus the three dots, so the
// result never exceeds 120.
std::string short_(const Json& j) {
    std::string s = j.dump();
    return s.size() > 120 ? s.substr(0, 117) + "..." : s;
}

std::string checkExpect(const Json& e) {
    if (!e.is_object()) return "\"expect\" takes an object";
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!kExpectKeys.count(it.key())) return cat("unknown key '", it.key(), "' in expect");
    auto has = [&](const char* k) { return e.contains(k); };
    if (has("path")) {
        if (!e["path"].is_string()) return "\"path\" must be an object path";
        if (has("field")) {
            // The `==` between the two flags refuses both wrong cases at once: neither "equals"
            // nor a bound given (false == false), and both given (true == true). "above" and
            // "below" may stand together and then form an interval.
            if (!has("component") || !e["component"].is_string() || !e["field"].is_string() ||
                has("equals") == (has("above") || has("below")))
                return "a field expectation needs \"component\", \"field\" and either \"equals\" or \"above\" / \"below\"";
            for (const char* k : {"above", "below"})
                if (has(k) && !e[k].is_number()) return cat("\"", k, "\" takes a number");
            return "";
        }
        if (has("active")) return e["active"].is_boolean() ? "" : "\"active\" must be true or false";
        if (has("text")) return e["text"].is_string() ? "" : "\"text\" must be a string";
        return "an expectation on a path needs \"field\", \"active\" or \"text\"";
    }
    if (has("store")) {
        if (!e["store"].is_string()) return "\"store\" must be a key";
        // "absent": false is refused rather than read as "present"; presence is tested by
        // expecting a value with "equals".
        if (has("absent")) return e["absent"] == true ? "" : "\"absent\" can only be true";
        return has("equals") && (e["equals"].is_number() || e["equals"].is_string()) ? ""
                                                                                   : "a store expectation needs \"equals\" (a number or string) or \"absent\": true";
    }
    if (has("log")) return e["log"].is_string() ? "" : "\"log\" must be a string";
    if (has("timeScale")) return e["timeScale"].is_number() ? "" : "\"timeScale\" must be a number";
    return "expect needs \"path\", \"store\", \"log\" or \"timeScale\"";
}

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, float dt, std::ostream& out) : engine_(engine), dt_(dt), out_(out) {}

// Registering a key again replaces the earlier kind. Built-in step names are matched before this
// map in both passes, so a kind registered as "load" or "frames" would never be used.
void ScenarioRunner::addStep(const std::string& key, StepKind kind) { extra_[key] = std::move(kind); }
void ScenarioRunner::addExpectation(const std::string& key, StepKind kind) { expectations_[key] = std::move(kind); }

// When an object holds several registered keys, the first in the map's sorted order wins. The
// check and the run both choose through this method, so they settle on the same kind. The pointer
// refers into the map and belongs to the runner.
const ScenarioRunner::StepKind* ScenarioRunner::expectationFor(const Json& e) const {
    if (!e.is_object()) return nullptr;
    for (const auto& [key, kind] : expectations_)
        if (e.contains(key)) return &kind;
    return nullptr;
}

std::string ScenarioRunner::checkSeconds(const Json& v, const std::string& what) {
    if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= kMaxStepSeconds) return "";
    return cat(what, " takes a number of seconds from 0 to ", kMaxStepSeconds, ", not ", v.dump());
}

void ScenarioRunner::setFrameHooks(std::function<void()> before, std::function<void()> after) {
    beforeFrame_ = std::move(before);
    afterFrame_ = std::move(after);
}

void ScenarioRunner::frames(int n) {
    // A count of zero or less runs nothing. Every tick gets the same `dt_`, whatever the real time
    // spent, and an unset hook is skipped because calling an empty std::function throws.
    for (int i = 0; i < n; ++i) {
        if (beforeFrame_) beforeFrame_();
        engine_.tick(dt_);
        if (afterFrame_) afterFrame_();
    }
}

std::string ScenarioRunner::readFile(const std::string& path, Json& doc) {
    namespace fs = std::filesystem;
    // Passing an error code keeps the filesystem calls from throwing, so an unreadable path ends
    // as a returned message.
    std::error_code ec;
    if (!fs::exists(path, ec)) return cat("there is no file '", path, "'");
    if (fs::is_directory(path, ec)) return cat("'", path, "' is a folder, not a scenario file");
    std::string error;
    if (!readJsonFile(path, path, doc, error)) return error;
    return "";
}

ScenarioRunner::Status ScenarioRunner::runFile(const std::string& path) {
    Json doc;
    if (std::string err = readFile(path, doc); !err.empty()) {
        out_ << "bad scenario: " << err << "\n";
        return BadScenario;
    }
    return run(doc, path);
}

std::string ScenarioRunner::checkStep(const Json& s) const {
    if (!s.is_object() || s.size() != 1) return "a step is an object with exactly one key";
    const std::string key = s.begin().key();
    const Json& v = s.begin().value();
    if (key == "store") {
        if (!v.is_object()) return "\"store\" takes an object of keys and values";
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Json& x = it.value();
            if (!x.is_number() && !x.is_string()) return cat("store key '", it.key(), "' must be given a number or a string");
            if (x.is_number_integer() && !integerIn(x, INT_MIN, INT_MAX))
                return cat("store key '", it.key(), "': ", x.dump(), " is beyond the range of an int (", INT_MIN, " to ", INT_MAX, ")");
            if (x.is_number_float() && !floatFits(x))
                return cat("store key '", it.key(), "': ", x.dump(), " is beyond the range of a float");
        }
        return "";
    }
    if (key == "load") return v.is_string() ? "" : "\"load\" takes a scene name";
    if (key == "frames") {
        // Rounded because `dt_` is a float: 1/60 is stored slightly too large, so 36000 / dt_
        // comes to about 2159999.9, and truncation would lose a frame from the limit of 2160000.
        // The limit also keeps the later cast to int in range for the frame times that --dt
        // accepts.
        const long long most = std::llround(kMaxStepSeconds / dt_);
        return integerIn(v, 0, most) ? "" : cat("\"frames\" takes a whole number from 0 to ", most, " (", kMaxStepSeconds,
                                                 " s of game time), not ", v.dump());
    }
    if (key == "seconds") return checkSeconds(v, "\"seconds\"");
    if (key == "call") return checkCall(v);
    if (key == "click" || key == "dump") return v.is_string() ? "" : cat("\"", key, "\" takes an object path");
    // `runStep` dereferences the result of `keyFromName` untested, so this check is what keeps an
    // unknown key name from getting that far.
    if (key == "key") return v.is_string() && keyFromName(v.get<std::string>()) ? "" : "\"key\" takes a key name (A–Z, 0–9, Space, Escape, …)";
    if (key == "expect") {
        // Registered expectations get the object first. The built-in check would refuse their keys
        // as unknown, so this order must stay, and `runStep` follows the same one.
        if (const StepKind* kind = expectationFor(v)) return kind->check(v);
        return checkExpect(v);
    }
    if (auto it = extra_.find(key); it != extra_.end()) return it->second.check(v);
    return cat("unknown step '", key, "'");
}

ScenarioRunner::Status ScenarioRunner::run(const Json& doc, const std::string& label) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        out_ << "bad scenario: " << label << ": expected {\"steps\": [...]}\n";
        return BadScenario;
    }
    const Json& steps = doc["steps"];
    // A fault in step 9 is found before step 1 has touched the store or loaded a scene. Step
    // numbers in the output count from 1.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (std::string err = checkStep(steps[i]); !err.empty()) {
            out_ << "bad scenario: " << label << ": step " << i + 1 << ": " << err << "\n";
            return BadScenario;
        }
    int failures = 0;
    // A failed step does not end the run; later steps still execute, on whatever state the failure
    // left. An empty list passes with 0 of 0 steps.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string what;
        const std::string fault = runStep(steps[i], what);
        out_ << "step " << i + 1 << " " << what << ": " << (fault.empty() ? "ok" : "FAIL " + fault) << "\n";
        // Flushed after each step, so the lines so far are visible even if a later step hangs or
        // crashes.
        out_.flush();
        if (!fault.empty()) ++failures;
    }
    out_ << (failures ? "FAILED: " : "passed: ") << steps.size() - failures << " of " << steps.size()
         << " steps ok at frame " << engine_.time().frameCount << ", game time " << engine_.time().time << " s\n";
    // main returns this status as the process exit code, so the values of the enum are part of the
    // command-line contract.
    return failures ? Failed : Passed;
}

std::string ScenarioRunner::runStep(const Json& s, std::string& what) {
    const std::string key = s.begin().key();
    const Json& v = s.begin().value();
    what = cat(key, " ", short_(v));
    if (key == "store") {
        KeyValueStore& st = engine_.store();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Json& x = it.value();
            // Integers are numbers too, so they must be tested first; otherwise 3 would be stored
            // as a float. Written as 3.0, the value does go to `setFloat`.
            if (x.is_number_integer()) st.setInt(it.key(), x.get<int>());
            else if (x.is_number()) st.setFloat(it.key(), x.get<float>());
            else st.setString(it.key(), x.get<std::string>());
        }
        return "";
    }
    if (key == "load") {
        auto op = engine_.loadSceneAsync(v.get<std::string>(), LoadSceneMode::Single);
        // Loading advances only as frames run, so the loop ticks until the operation is done,
        // reports an error or uses up `kMaxLoadFrames`. These frames call the hooks and add game
        // time like any others.
        for (int n = 0; n < kMaxLoadFrames && !op->isDone() && op->error().empty(); ++n) frames(1);
        if (!op->error().empty()) return op->error();
        if (!op->isDone()) return "the scene did not finish loading";
        return "";
    }
    if (key == "frames") {
        frames(static_cast<int>(v.get<long long>()));
        return "";
    }
    if (key == "seconds") {
        // Rounds to the nearest whole frame: at 1/60 s, 0.5 becomes 30 frames, while 0.005 is a
        // third of a frame and runs none.
        frames(static_cast<int>(std::lround(v.get<double>() / dt_)));  // checked: at most kMaxStepSeconds
        return "";
    }
    if (key == "key") {
        // The press is only queued here; the frame that follows lets the game take it before the
        // next step looks at the result.
        engine_.input().queueKeyPress(*keyFromName(v.get<std::string>()));
        frames(1);
        return "";
    }
    // No frame runs after the click, so an effect that needs one shows only after a later "frames"
    // or "seconds" step.
    if (key == "click") return UiInput::click(v.get<std::string>());
    if (key == "dump") {
        GameObject* go = engine_.findByPath(v.get<std::string>());
        if (!go) return "no such object";
        // The dump is written while the step is running, so it appears above the step's own result
        // line.
        out_ << dumpObject(*go).dump(2) << "\n";
        return "";
    }
    if (key == "expect") {
        if (const StepKind* kind = expectationFor(v)) {
            what = cat("expect ", short_(v));
            return kind->run(v, *this);
        }
        return runExpect(v, what);
    }
    if (key == "call") return runCall(v);
    // `at` does not throw here, because `checkStep` has already refused any key that is neither
    // built in nor registered.
    return extra_.at(key).run(v, *this);
}

// Runs an operation of a component's method table, as a button bound in data
// or a delayed call would: it reaches what no player can click.
std::string ScenarioRunner::runCall(const Json& c) {
    GameObject* go = engine_.findByPath(c["path"].get<std::string>());
    if (!go) return "no such object";
    const std::string type = c["component"].get<std::string>();
    Component* comp = componentNamed(*go, type);
    if (!comp) return cat("the object has no ", type);
    const std::string name = c["method"].get<std::string>();
    const Method* m = comp->type().methods.find(name);
    if (!m) {
        std::string offered;
        for (const Method& x : comp->type().methods.all()) offered += (offered.empty() ? "" : ", ") + x.name;
        return cat(type, " offers no operation '", name, "' (it offers: ", offered.empty() ? "none" : offered, ")");
    }
    // An empty "args" list means the same as leaving it out. Whether a value is required depends
    // on the method table, which is known only now that the component has been found, so this
    // cannot be settled in `checkCall`.
    const bool given = c.contains("args") && !c["args"].empty();
    if (m->arg == ArgKind::None && given) return cat(name, " takes no argument");
    if (m->arg != ArgKind::None && !given) return cat(name, " takes ", argKindName(m->arg), "; give it in \"args\"");
    // `in` holds the value in the type its JSON spelling gave it, `arg` the same value in the type
    // the method declares; only the second is passed on.
    Arg in, arg;
    if (given) argFromJson(c["args"][0], in);
    if (!convertArg(in, m->arg, arg)) return cat(name, " takes ", argKindName(m->arg), ", not ", describe(c["args"][0]));
    m->call(*comp, arg);
    return "";
}

std::string ScenarioRunner::runExpect(const Json& e, std::string& what) {
    what = cat("expect ", short_(e));
    if (e.contains("path")) {
        const std::string path = e["path"].get<std::string>();
        GameObject* go = engine_.findByPath(path);
        if (e.contains("active")) {
            const bool want = e["active"].get<bool>();
            // A missing object counts as inactive: "active": false passes when nothing is found at
            // the path, and only "active": true reports it as missing.
            const bool is = go && go->activeInHierarchy();
            if (!go && want) return "no such object";
            return is == want ? "" : cat("it is ", is ? "active" : "inactive");
        }
        if (!go) return "no such object";
        if (e.contains("text")) {
            auto* t = go->getComponent<Text>();
            if (!t) return "the object has no Text";
            return t->text == e["text"].get<std::string>() ? "" : cat("the text is ", Json(t->text).dump());
        }
        const std::string comp = e["component"].get<std::string>();
        const std::string field = e["field"].get<std::string>();
        Component* c = componentNamed(*go, comp);
        if (!c) return cat("the object has no ", comp);
        // "a.b" reaches into records and the run-time state ("state.currentState").
        const Json dump = dumpComponent(*c);
        // Points into `dump`, which therefore has to stay alive until the last comparison below.
        const Json* value = &dump;
        // For "state.currentState" the first pass finds the dot at 5, takes "state" and moves
        // `start` to 6; the second finds no dot, takes the rest and stops. Each step descends one
        // level and fails if the current value is not an object holding that part.
        for (std::size_t start = 0; start <= field.size();) {
            const std::size_t dot = field.find('.', start);
            const std::string part = field.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (!value->is_object() || !value->contains(part)) return cat(comp, " has no field '", field, "'");
            value = &(*value)[part];
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        if (e.contains("equals")) return jsonNear(*value, e["equals"]) ? "" : cat("it is ", short_(*value));
        // A bound: what settles on no exact value (a speed, an angle).
        if (!value->is_number()) return cat("it is ", short_(*value), ", not a number");
        const double is = value->get<double>();
        // Bounds are strict, so a value of 5 fails "above": 5. Written as a negated comparison,
        // the test also fails for NaN, which `is <= bound` would let through.
        if (e.contains("above") && !(is > e["above"].get<double>())) return cat("it is ", is);
        if (e.contains("below") && !(is < e["below"].get<double>())) return cat("it is ", is);
        return "";
    }
    if (e.contains("store")) {
        const std::string k = e["store"].get<std::string>();
        const KeyValueStore& st = engine_.store();
        if (e.contains("absent")) return st.hasKey(k) ? "the key is present" : "";
        if (!st.hasKey(k)) return "the key is absent";
        // `at` throws on a missing key, so the `hasKey` test has to stay ahead of it.
        const auto& v = st.values().at(k);
        Json actual = v.kind == KeyValueStore::Kind::Int     ? Json(v.i)
                      : v.kind == KeyValueStore::Kind::Float ? Json(v.f)
                                                             : Json(v.s);
        return jsonNear(actual, e["equals"]) ? "" : cat("it is ", actual.dump());
    }
    if (e.contains("log")) return Log::contains(e["log"].get<std::string>()) ? "" : "no such line in the log";
    const float want = e["timeScale"].get<float>();
    // The tolerance absorbs float rounding: against an expected 1, a scale of 0.99995 passes and
    // 0.999 fails.
    return std::abs(engine_.time().timeScale - want) < 1e-4f ? "" : cat("it is ", engine_.time().timeScale);
}

}  // namespace cb
