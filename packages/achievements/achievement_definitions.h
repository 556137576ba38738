#pragma once
// Achievement definitions as data: a JSON file with a list "achievements" of
// {id, title, description, goal, reward, event}. `event` names the reported
// game event that counts towards the goal (optional).
#include <string>
#include <vector>

namespace cb {

struct AchievementDefinition {
    int id = 0;
    std::string title;
    std::string description;
    int goal = 1;
    int reward = 0;
    std::string event;
};

// Reads the file. A file that cannot be read or parsed gives no definitions
// and one error; a bad entry is left out with an error naming it. Errors come
// back one line each.
std::vector<AchievementDefinition> loadAchievementDefinitions(const std::string& path,
                                                              std::vector<std::string>& errors);

}  // namespace cb
