#include "game/register_game_components.h"

#include "engine/core/type_of.h"
#include "game/ads/ShowAdsController.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/CamRotate.h"
#include "game/cameras/CameraFly.h"
#include "game/cameras/MiniMapCam.h"
#include "game/core/BusPointInfo.h"
#include "game/core/DatabaseManager.h"
#include "game/core/Data_Container.h"
#include "game/core/DontDestroyOnLoadInstance.h"
#include "game/core/LevelInfoCarrier.h"
#include "game/core/SceneLoader.h"
#include "game/frontend/CoinsUpdater.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/SelectionCamera.h"
#include "game/frontend/VehicleSelection.h"
#include "game/frontend/WatchVideoStore.h"
#include "game/missions/EnviornmentCallBack.h"
#include "game/missions/SchoolBus.h"
#include "game/missions/pickpointcontroller.h"
#include "game/missions/taxiCutscene.h"
#include "game/play/GameManager.h"
#include "game/play/LevelInfo.h"
#include "game/play/LevelInfoTimeMode.h"
#include "game/play/LevelsManager.h"
#include "game/retention/AchievementElement.h"
#include "game/retention/AchievementsManager.h"
#include "game/retention/DailyRetentionCaller.h"
#include "game/retention/NotificationManager.h"
#include "game/vehicle/M_CarController.h"
#include "game/vehicle/NavMeshPathDraw.h"

namespace cb {

void registerGameComponents() {
    registerComponent<DatabaseManager>("DatabaseManager");
    registerComponent<Data_Container>("Data_Container");
    registerComponent<DontDestroyOnLoadInstance>("DontDestroyOnLoadInstance");
    registerComponent<LevelInfoCarrier>("LevelInfoCarrier");
    registerComponent<BusPointInfo>("BusPointInfo");
    registerComponent<LevelInfo>("LevelInfo");
    registerComponent<LevelInfoTimeMode>("LevelInfoTimeMode");
    registerComponent<LevelsManager>("LevelsManager");
    registerComponent<GameManager>("GameManager");
    registerComponent<SceneLoader>("SceneLoader");
    registerComponent<CoinsUpdater>("CoinsUpdater");
    registerComponent<WatchVideoStore>("WatchVideoStore");
    registerComponent<LevelSelection>("LevelSelection");
    registerComponent<VehicleSelection>("VehicleSelection");
    registerComponent<SelectionCamera>("SelectionCamera");
    registerComponent<GameAnalyticsController>("GameAnalyticsController");
    registerComponent<ShowAdsController>("ShowAdsController");
    registerComponent<SoundManager>("SoundManager");
    registerComponent<CameraFly>("CameraFly");
    registerComponent<MiniMapCam>("MiniMapCam");
    registerComponent<CamRotate>("CamRotate");
    registerComponent<M_CarController>("M_CarController");
    registerComponent<NavMeshPathDraw>("NavMeshPathDraw");
    registerComponent<EnviornmentCallBack>("EnviornmentCallBack");
    registerComponent<pickpointcontroller>("pickpointcontroller");
    registerComponent<SchoolBus>("SchoolBus");
    registerComponent<taxiCutscene>("taxiCutscene");
    registerComponent<NotificationManager>("NotificationManager");
    registerComponent<DailyRetentionCaller>("DailyRetentionCaller");
    registerComponent<AchievementElement>("AchievementElement");
    registerComponent<AchievementsManager>("AchievementsManager");
}

}  // namespace cb
