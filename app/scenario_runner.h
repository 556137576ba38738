#pragma once
// Runs a scenario: a JSON list of steps against the headless game, one output
// line per step. See README.md ("Writing a scenario") for the steps.
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "engine/core/json_values.h"

namespace cb {

class Engine;

class ScenarioRunner {
public:
    enum Status { Passed = 0, Failed = 1, BadScenario = 2 };

    ScenarioRunner(Engine& engine, float dt, std::ostream& out);

    // The longest stretch of game time one step may run: what a mistyped
    // number would otherwise turn into a hang.
    static constexpr double kMaxStepSeconds = 36000;

    // Reads a scenario file into `doc`; "" or what is wrong with the file.
    static std::string readFile(const std::string& path, Json& doc);
    // "" when `v` is a number of seconds from 0 to kMaxStepSeconds; else the
    // fault, naming `what`.
    static std::string checkSeconds(const Json& v, const std::string& what);

    Status runFile(const std::string& path);
    Status run(const Json& doc, const std::string& label);

    // Further step kinds (the game adds "drive" and "autoplay"): `check`
    // validates the step's form, `run` performs it and returns "" or what failed.
    struct StepKind {
        std::function<std::string(const Json&)> check;
        std::function<std::string(const Json&, ScenarioRunner&)> run;
    };
    void addStep(const std::string& key, StepKind kind);
    // Further expectations, chosen by a key of the expect object (the game
    // adds "analytics").
    void addExpectation(const std::string& key, StepKind kind);

    // Run around each frame the scenario runs: a window handles its events
    // before every frame, as the game's own loop does.
    void setFrameHooks(std::function<void()> before, std::function<void()> after);

    void frames(int n);
    Engine& engine() { return engine_; }
    float dt() const { return dt_; }
    std::ostream& out() { return out_; }

private:
    std::string checkStep(const Json& s) const;
    std::string runStep(const Json& s, std::string& describeOut);
    std::string runExpect(const Json& e, std::string& describeOut);
    std::string runCall(const Json& c);
    const StepKind* expectationFor(const Json& e) const;

    Engine& engine_;
    float dt_;
    std::ostream& out_;
    std::map<std::string, StepKind> extra_;
    std::map<std::string, StepKind> expectations_;
    std::function<void()> beforeFrame_, afterFrame_;
};

}  // namespace cb
