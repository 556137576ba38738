#pragma once
// Tells the achievements package which grid its rows go into.
#include "engine/core/engine.h"
#include "packages/achievements/achievement_row.h"

namespace cb {

class AchievementsManager : public Behaviour, public AchievementsGridOwner {
public:
    static inline Ref<AchievementsManager> instance;
    // The registered manager; when none is, the first one in the loaded scenes.
    static AchievementsManager* Instance();

    Ref<Transform> achievementsGrid;

    Transform* achievementsGridTransform() override { return achievementsGrid.get(); }

    void fields(FieldVisitor& f) override { f("achievementsGrid", achievementsGrid); }
    void Awake() override;
};

}  // namespace cb
