#pragma once
// Checks the level templates against what the stop sequence relies on, so a
// broken level is refused when the game starts instead of hanging a run.
#include <string>
#include <vector>

namespace cb {

class Engine;
class GameObject;

// The faults of one level template, one message each (empty when sound).
// A career level without stops is a tanker level: only its refuel sequence
// can end the run, so it needs a fuel zone and the refuel positions. The time
// mode's countdown ends a run with or without stops.
std::vector<std::string> checkLevelTemplate(const GameObject& root, const std::string& label, bool career = true);
// The faults of one bus template: what the passenger sequence needs of it.
std::vector<std::string> checkBusTemplate(const GameObject& root, const std::string& label);
// Every template under resources/Levels (Levels/TimeMode is the time mode,
// every other one a career level) and resources/Players, that each level's
// city scene exists, and that every bus has a seat for each passenger a stop
// boards.
std::vector<std::string> checkLevelData(Engine& engine);

}  // namespace cb
