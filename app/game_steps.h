#pragma once
namespace cb {
class ScenarioRunner;
// The scenario steps that know the game: "drive", "autopilot", and expectations on
// analytics events.
void addGameSteps(ScenarioRunner& runner);
}  // namespace cb
