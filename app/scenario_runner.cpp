#include "app/scenario_runner.h"

#include <cmath>
#include <fstream>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"

namespace cb {
namespace {

constexpr int kMaxLoadFrames = 60 * 60;  // a scene that takes a minute to load is stuck

const std::set<std::string> kExpectKeys = {"path", "component", "field", "equals", "active",
                                           "text", "store", "absent", "log", "timeScale"};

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
            if (!has("component") || !e["component"].is_string() || !e["field"].is_string() || !has("equals"))
                return "a field expectation needs \"component\", \"field\" and \"equals\"";
            return "";
        }
        if (has("active")) return e["active"].is_boolean() ? "" : "\"active\" must be true or false";
        if (has("text")) return e["text"].is_string() ? "" : "\"text\" must be a string";
        return "an expectation on a path needs \"field\", \"active\" or \"text\"";
    }
    if (has("store")) {
        if (!e["store"].is_string()) return "\"store\" must be a key";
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

void ScenarioRunner::addStep(const std::string& key, StepKind kind) { extra_[key] = std::move(kind); }

void ScenarioRunner::frames(int n) {
    for (int i = 0; i < n; ++i) engine_.tick(dt_);
}

ScenarioRunner::Status ScenarioRunner::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        out_ << "bad scenario: cannot read '" << path << "'\n";
        return BadScenario;
    }
    Json doc;
    std::string error;
    if (!readJsonFile(path, path, doc, error)) {
        out_ << "bad scenario: " << error << "\n";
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
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!v[it.key()].is_number() && !v[it.key()].is_string())
                return cat("store key '", it.key(), "' must be given a number or a string");
        return "";
    }
    if (key == "load") return v.is_string() ? "" : "\"load\" takes a scene name";
    if (key == "frames") return v.is_number_integer() && v.get<int>() >= 0 ? "" : "\"frames\" takes a count";
    if (key == "seconds") return v.is_number() && v.get<double>() >= 0 ? "" : "\"seconds\" takes a number";
    if (key == "click" || key == "dump") return v.is_string() ? "" : cat("\"", key, "\" takes an object path");
    if (key == "key") return v.is_string() && keyFromName(v.get<std::string>()) ? "" : "\"key\" takes a key name (A–Z, 0–9, Space, Escape, …)";
    if (key == "expect") return checkExpect(v);
    if (auto it = extra_.find(key); it != extra_.end()) return it->second.check(v);
    return cat("unknown step '", key, "'");
}

ScenarioRunner::Status ScenarioRunner::run(const Json& doc, const std::string& label) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        out_ << "bad scenario: " << label << ": expected {\"steps\": [...]}\n";
        return BadScenario;
    }
    const Json& steps = doc["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (std::string err = checkStep(steps[i]); !err.empty()) {
            out_ << "bad scenario: " << label << ": step " << i + 1 << ": " << err << "\n";
            return BadScenario;
        }
    int failures = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string what;
        const std::string fault = runStep(steps[i], what);
        out_ << "step " << i + 1 << " " << what << ": " << (fault.empty() ? "ok" : "FAIL " + fault) << "\n";
        out_.flush();
        if (!fault.empty()) ++failures;
    }
    out_ << (failures ? "FAILED: " : "passed: ") << steps.size() - failures << " of " << steps.size()
         << " steps ok at frame " << engine_.time().frameCount << ", game time " << engine_.time().time << " s\n";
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
            if (x.is_number_integer()) st.setInt(it.key(), x.get<int>());
            else if (x.is_number()) st.setFloat(it.key(), x.get<float>());
            else st.setString(it.key(), x.get<std::string>());
        }
        return "";
    }
    if (key == "load") {
        auto op = engine_.loadSceneAsync(v.get<std::string>(), LoadSceneMode::Single);
        for (int n = 0; n < kMaxLoadFrames && !op->isDone() && op->error().empty(); ++n) frames(1);
        if (!op->error().empty()) return op->error();
        if (!op->isDone()) return "the scene did not finish loading";
        return "";
    }
    if (key == "frames") {
        frames(v.get<int>());
        return "";
    }
    if (key == "seconds") {
        frames(static_cast<int>(std::lround(v.get<double>() / dt_)));
        return "";
    }
    if (key == "key") {
        engine_.input().queueKeyPress(*keyFromName(v.get<std::string>()));
        frames(1);
        return "";
    }
    if (key == "click") return UiInput::click(v.get<std::string>());
    if (key == "dump") {
        GameObject* go = engine_.findByPath(v.get<std::string>());
        if (!go) return "no such object";
        out_ << dumpObject(*go).dump(2) << "\n";
        return "";
    }
    if (key == "expect") return runExpect(v, what);
    return extra_.at(key).run(v, *this);
}

std::string ScenarioRunner::runExpect(const Json& e, std::string& what) {
    what = cat("expect ", short_(e));
    if (e.contains("path")) {
        const std::string path = e["path"].get<std::string>();
        GameObject* go = engine_.findByPath(path);
        if (e.contains("active")) {
            const bool want = e["active"].get<bool>();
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
        Component* c = nullptr;
        for (const auto& owned : go->components())
            if (owned->type().name == comp) c = owned.get();
        if (!c) return cat("the object has no ", comp);
        // "a.b" reaches into records and the run-time state ("state.currentState").
        const Json dump = dumpComponent(*c);
        const Json* value = &dump;
        for (std::size_t start = 0; start <= field.size();) {
            const std::size_t dot = field.find('.', start);
            const std::string part = field.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (!value->is_object() || !value->contains(part)) return cat(comp, " has no field '", field, "'");
            value = &(*value)[part];
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return jsonNear(*value, e["equals"]) ? "" : cat("it is ", short_(*value));
    }
    if (e.contains("store")) {
        const std::string k = e["store"].get<std::string>();
        const KeyValueStore& st = engine_.store();
        if (e.contains("absent")) return st.hasKey(k) ? "the key is present" : "";
        if (!st.hasKey(k)) return "the key is absent";
        const auto& v = st.values().at(k);
        Json actual = v.kind == KeyValueStore::Kind::Int     ? Json(v.i)
                      : v.kind == KeyValueStore::Kind::Float ? Json(v.f)
                                                             : Json(v.s);
        return jsonNear(actual, e["equals"]) ? "" : cat("it is ", actual.dump());
    }
    if (e.contains("log")) return Log::contains(e["log"].get<std::string>()) ? "" : "no such line in the log";
    const float want = e["timeScale"].get<float>();
    return std::abs(engine_.time().timeScale - want) < 1e-4f ? "" : cat("it is ", engine_.time().timeScale);
}

}  // namespace cb
