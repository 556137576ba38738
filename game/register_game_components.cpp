/*
 * Fills the engine's component registry with the game's own behaviours, pairing each class with a
 * string name. Data refers to a component by that string, so this list decides which game classes
 * a scene or template can ask for. The includes are needed because each registration instantiates
 * a template on the class, for which a forward declaration such as those in GameManager.h is not
 * enough. Behaviours from the packages, such as AchievementsList and AchievementProgress, are not
 * registered here.
 */
#include "game/register_game_components.h"

#include "engine/core/type_of.h"
#include "game/ads/ShowAdsController.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/AnimatorIK.h"
#include "game/cameras/CamRotate.h"
#include "game/cameras/CameraFly.h"
#include "game/cameras/CameraRotate.h"
#include "game/cameras/CoinsRotator.h"
#include "game/cameras/DisableAnimator.h"
#include "game/cameras/MiniMapCam.h"
#include "game/cameras/RotatingUI.h"
#include "game/cameras/Rotator.h"
#include "game/cameras/SinglePlayer.h"
#include "game/cameras/WaitAndAnimate.h"
#include "game/city/AIContoller.h"
#include "game/city/CreateAI.h"
#include "game/city/DestroyTrafficObject.h"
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
#include "game/frontend/CreatePlayerProfile.h"
#include "game/frontend/HeightAndWidthMatcher.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/PlayerStats.h"
#include "game/frontend/RateUsPannelHandler.h"
#include "game/frontend/RatingPngSetter.h"
#include "game/frontend/SettingUIScale.h"
#include "game/frontend/SettingUIScale2.h"
#include "game/frontend/Settings.h"
#include "game/frontend/Store.h"
#include "game/frontend/WatchVideoStore.h"
#include "game/frontend/WatchVideoStoreButtonClick.h"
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

// To add a component, include its header above and add one line here. The compiler does not tie
// the string to the class: after a class rename the old string still builds, and data goes on
// matching the old name. Changing a string therefore means changing the data that uses it as well.
void registerGameComponents() {
    registerComponent<DatabaseManager>("DatabaseManager");
    registerComponent<Data_Container>("Data_Container");
    registerComponent<DontDestroyOnLoadInstance>("DontDestroyOnLoadInstance");
    registerComponent<LevelInfoCarrier>("LevelInfoCarrier");
    registerComponent<BusPointInfo>("BusPointInfo");
    // This and the next two are plain records that level templates may carry. The names stay
    // reserved for such templates, even though a run takes its level data from LevelInfoCarrier.
    registerComponent<LevelInfo>("LevelInfo");
    registerComponent<LevelInfoTimeMode>("LevelInfoTimeMode");
    registerComponent<LevelsManager>("LevelsManager");
    // Derives from LevelRun as well as Behaviour, so code that needs only the run's shared state
    // can use that base without this class.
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
    registerComponent<AIContoller>("AIContoller");
    // GameManager holds the spawner as a plain Ref<Behaviour>, so nothing in its header ties it to
    // this type.
    registerComponent<CreateAI>("CreateAI");
    registerComponent<DestroyTrafficObject>("DestroyTrafficObject");
    registerComponent<EnviornmentCallBack>("EnviornmentCallBack");
    registerComponent<pickpointcontroller>("pickpointcontroller");
    registerComponent<SchoolBus>("SchoolBus");
    registerComponent<taxiCutscene>("taxiCutscene");
    // Finds its LocalNotificationsManager on the same object when the reference is not set, so
    // data should place the two together.
    registerComponent<NotificationManager>("NotificationManager");
    registerComponent<DailyRetentionCaller>("DailyRetentionCaller");
    // The achievements package knows rows only through the AchievementRow interface; the row
    // template brings in this class by its name.
    registerComponent<AchievementElement>("AchievementElement");
    // The first instance to wake registers itself; a later one destroys only its own component,
    // leaving its object in the scene.
    registerComponent<AchievementsManager>("AchievementsManager");
    // The menu and its presentation pieces.
    registerComponent<MainMenu>("MainMenu");
    registerComponent<Settings>("Settings");
    registerComponent<RateUsPannelHandler>("RateUsPannelHandler");
    registerComponent<CreatePlayerProfile>("CreatePlayerProfile");
    registerComponent<PlayerStats>("PlayerStats");
    registerComponent<Store>("Store");
    registerComponent<WatchVideoStoreButtonClick>("WatchVideoStoreButtonClick");
    // A separate class from SettingUIScale below, with a key that differs only in the final digit,
    // so check which one the data means.
    registerComponent<SettingUIScale2>("SettingUIScale2");
    registerComponent<SettingUIScale>("SettingUIScale");
    registerComponent<HeightAndWidthMatcher>("HeightAndWidthMatcher");
    registerComponent<RatingPngSetter>("RatingPngSetter");
    registerComponent<CameraRotate>("CameraRotate");
    registerComponent<Rotator>("Rotator");
    registerComponent<RotatingUI>("RotatingUI");
    registerComponent<CoinsRotator>("CoinsRotator");
    registerComponent<WaitAndAnimate>("WaitAndAnimate");
    registerComponent<AnimatorIK>("AnimatorIK");
    registerComponent<SinglePlayer>("SinglePlayer");
    registerComponent<DisableAnimator>("DisableAnimator");
}

}  // namespace cb
