#pragma once
// Checks the level templates against what the stop sequence relies on, so a
// broken level is refused when the game starts instead of hanging a run.
#include <string>
#include <vector>

namespace cb {

class Engine;
class GameObject;

// The faults of one level template, one message each (empty when sound).
std::vector<std::string> checkLevelTemplate(const GameObject& root, const std::string& label);
// Every template under resources/Levels.
std::vector<std::string> checkLevelData(Engine& engine);

}  // namespace cb
