#pragma once
namespace cb {
class ScenarioRunner;
// The scenario steps that know the game: "drive", and expectations on
// analytics events.
void addGameSteps(ScenarioRunner& runner);
}  // namespace cb
