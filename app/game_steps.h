#pragma once
namespace cb {
class ScenarioRunner;
// The scenario steps that know the game: "drive".
void addGameSteps(ScenarioRunner& runner);
}  // namespace cb
