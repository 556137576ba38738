#pragma once
// What the achievements list needs of the game's components: a row it can
// tell its achievement and fill, and whoever names the grid the rows go into.
// The game implements these on its own components.
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace cb {

struct AchievementRowParts {
    Text* header = nullptr;
    Text* state = nullptr;
    Text* reward = nullptr;
    Image* icon = nullptr;
    Slider* progress = nullptr;
};

class AchievementRow {
public:
    virtual ~AchievementRow() = default;
    virtual void showAchievement(int id) = 0;
    virtual void fadeInOnStart(bool fade) = 0;
    virtual AchievementRowParts rowParts() = 0;
};

class AchievementsGridOwner {
public:
    virtual ~AchievementsGridOwner() = default;
    virtual Transform* achievementsGridTransform() = 0;
};

}  // namespace cb
