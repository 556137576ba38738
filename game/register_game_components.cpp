#include "game/register_game_components.h"

#include "engine/core/type_of.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/core/DatabaseManager.h"
#include "game/core/DontDestroyOnLoadInstance.h"
#include "game/frontend/SceneLoader.h"
#include "game/play/BusPointInfo.h"
#include "game/play/LevelInfoCarrier.h"
#include "game/play/LevelInfoTimeMode.h"
#include "game/play/LevelsManager.h"

namespace cb {

void registerGameComponents() {
    registerComponent<DatabaseManager>("DatabaseManager");
    registerComponent<DontDestroyOnLoadInstance>("DontDestroyOnLoadInstance");
    registerComponent<LevelInfoCarrier>("LevelInfoCarrier");
    registerComponent<BusPointInfo>("BusPointInfo");
    registerComponent<LevelInfoTimeMode>("LevelInfoTimeMode");
    registerComponent<LevelsManager>("LevelsManager");
    registerComponent<SceneLoader>("SceneLoader");
    registerComponent<GameAnalyticsController>("GameAnalyticsController");
}

}  // namespace cb
