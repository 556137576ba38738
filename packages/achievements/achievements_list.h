#pragma once
// The achievements panel: each time it is shown it rebuilds one row per
// defined achievement from a row template, inside the grid the game names
// (its AchievementsGridOwner) unless `grid` is set here.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/sprite.h"

namespace cb {

class AchievementsList : public Behaviour {
public:
    std::string rowTemplate;  // resource path of the row
    Ref<Transform> grid;      // optional; else the game's grid
    std::shared_ptr<Sprite> lockedIcon;
    std::shared_ptr<Sprite> unlockedIcon;
    bool fadeRowsIn = false;
    std::string lockedText = "Locked";
    std::string unlockedText = "Unlocked";
    // Each row sits this far from the one before it (UI units); the grid
    // itself does no layout.
    Vec2 rowSpacing{0, 0};

    // Rows built by the last rebuild (the grid may hold other children too).
    int rowCount() const { return static_cast<int>(rows_.size()); }
    void rebuildRows();

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void OnEnable() override;

private:
    std::vector<Ref<GameObject>> rows_;
};

}  // namespace cb
