/*
 * Registers one controller and turns its calls into events for the analytics service. The level
 * events share one key, such as LevelNo7 for level 7, and differ only in their status.
 */
#include "game/analytics/GameAnalyticsController.h"

#include <string>

namespace cb {

GameAnalyticsController* GameAnalyticsController::Instance() {
    if (!instance) instance = findObjectOfType<GameAnalyticsController>();
    return instance.get();
}

// Whichever comes first, this or a call to Instance(), registers the controller. A second one
// destroys its whole game object, not just this component.
void GameAnalyticsController::Awake() {
    if (!instance) instance = this;
    else if (instance.get() != this) destroy(gameObject());
}

void GameAnalyticsController::LevelStartEvent(int levelNo) {
    AnalyticsService::get().progressionEvent(ProgressionStatus::Start, "LevelNo" + std::to_string(levelNo));
}

void GameAnalyticsController::LevelCompleteEvent(int levelNo) {
    AnalyticsService::get().progressionEvent(ProgressionStatus::Complete, "LevelNo" + std::to_string(levelNo));
}

void GameAnalyticsController::LevelFailEvent(int levelNo) {
    AnalyticsService::get().progressionEvent(ProgressionStatus::Fail, "LevelNo" + std::to_string(levelNo));
}

// Level count and coins become part of the event id and playerNo is its value: 4, 250 and 2 send
// playerpurchaselevel:4:coins:250 with the value 2.
void GameAnalyticsController::UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins, int playerNo) {
    AnalyticsService::get().designEvent(
        "playerpurchaselevel:" + std::to_string(completedLevelCount) + ":coins:" + std::to_string(currentCoins),
        static_cast<float>(playerNo));
}

void GameAnalyticsController::ShowCustomEvent() { AnalyticsService::get().designEvent("world1:kill:robot:laser", 0.0f); }

}  // namespace cb
