#pragma once
// Turns the level events of a run into analytics progression events.
#include "game/analytics/IDFAConsentStatusController.h"

namespace cb {

class GameAnalyticsController : public IDFAConsentStatusController {
public:
    static inline Ref<GameAnalyticsController> instance;
    // The registered controller, or the first one in the loaded scenes.
    static GameAnalyticsController* Instance();

    void Awake() override;

    void LevelStartEvent(int levelNo);
    void LevelCompleteEvent(int levelNo);
    void LevelFailEvent(int levelNo);
    void UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins, int playerNo);
    void ShowCustomEvent();
};

}  // namespace cb
