#include "game/retention/AchievementsManager.h"

namespace cb {

AchievementsManager* AchievementsManager::Instance() {
    if (!instance) instance = findObjectOfType<AchievementsManager>();
    return instance.get();
}

void AchievementsManager::Awake() {
    if (!instance) instance = this;
    else if (instance.get() != this) destroy(this);  // the component only; its object stays
}

}  // namespace cb
