#pragma once
// Achievement progress and unlocking. Definitions come from
// config/achievements.json in the data folder; progress is counted in the
// save store under "AchievementProgress"<id>, and reaching the goal writes 1
// under "isUnlocked"<id>. Damaged store values are reported once a run and
// read as their safe value (no progress, locked).
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/system.h"
#include "packages/achievements/achievement_definitions.h"

namespace cb {

class Engine;

class AchievementsService : public EngineSystem {
public:
    // The service of the running engine (installed, and the definitions read,
    // on first use; problems of the file are reported then, once).
    static SystemEntry entry();
    // The service of the running engine (it must have one).
    static AchievementsService& get();
    // As the engine builds it: the definitions in the data folder's config.
    explicit AchievementsService(Engine& engine);
    explicit AchievementsService(const std::string& definitionsPath);

    static std::string unlockedKey(int id);
    static std::string progressKey(int id);

    const std::vector<AchievementDefinition>& definitions() const { return definitions_; }
    const AchievementDefinition* find(int id) const;
    const AchievementDefinition* findByTitle(const std::string& title) const;

    int progress(int id);
    bool isUnlocked(int id);
    // Adds to an achievement's progress (counts below 1 add nothing); reaching
    // the goal unlocks it once. Unknown ids are reported.
    void addProgress(int id, int count = 1);
    void addProgressByTitle(const std::string& title, int count = 1);
    // A game event: every achievement that counts `event` moves on.
    void report(const std::string& event, int count = 1);

    // Writes `text` as an error the first time `key` is reported in this run.
    void reportOnce(const std::string& key, const std::string& text);

    using UnlockListener = std::function<void(const AchievementDefinition&)>;
    int addUnlockListener(UnlockListener fn);
    void removeUnlockListener(int token);

private:
    std::vector<AchievementDefinition> definitions_;
    std::set<std::string> reported_;
    std::vector<std::pair<int, UnlockListener>> listeners_;
    int lastToken_ = 0;
};

}  // namespace cb
