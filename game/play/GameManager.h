#pragma once
// The gameplay controller: one level run from the scene's creation to its end —
// level and city loading, the intro, the stops and passengers, the countdown,
// completion and failure with their rewards, pause, restart and hazards.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/ui/ui_elements.h"
#include "game/core/BusPointInfo.h"
#include "game/core/LevelInfoCarrier.h"
#include "game/core/LevelRun.h"

namespace cb {

class CameraFly;
class ChaseCamera;
class M_CarController;
class MinimapController;
class NavMeshPathDraw;
class Rigidbody;
class SceneLoader;
class VehicleController;
class VehicleInput;
class WalkPath;

// Its members that the bus, the route line, the minimap camera and the wallet
// read (vehicleObj, IsEnvLoaded, the HUD pieces the bus drives, the current
// stop, timeLeft) live in its LevelRun base.
class GameManager : public Behaviour, public LevelRun {
public:
    static inline Ref<GameManager> instance;
    // Raised as the run goes, for whoever watches it (the autoplay's event log).
    static inline Signal passengerBoarded;   // a boarding passenger sat down
    static inline Signal passengerAlighted;  // a seated passenger got off
    static inline Signal levelCompleted;     // after the reward is paid
    static inline Signal levelFailed;

    // Tables and loading.
    std::vector<std::string> levelsName;
    std::vector<std::string> playersNames;
    Ref<SceneLoader> AssetsLoader;
    Ref<GameObject> levelObj;
    Ref<LevelInfoCarrier> _levelInfoCarrier;
    int currentLevel = 0;
    int currentVehicle = 0;
    int currentMode = 0;

    // Bus and cameras.
    Ref<M_CarController> carController;
    Ref<WalkPath> loadingpath;
    Ref<WalkPath> unloadingpath;
    Ref<ChaseCamera> chaseCamera;
    Ref<CameraFly> cameraFly;
    Ref<VehicleInput> vehicleInput;
    Ref<MinimapController> minimapCanvas;
    Ref<GameObject> MainMapCam;
    Ref<NavMeshPathDraw> navMeshPathDraw;
    Ref<Behaviour> createAI;  // the traffic spawner, enabled once the bus exists

    // Interface.
    Ref<GameObject> gameplayPanel, objectivePanel, pausePanel, winPanel, missionCompletePanel, missionFailPanel,
        loadingPanel, doorButton, confettiObj, seat;
    Ref<Text> coinsTextGameover, coinsTextGameComplete, levelCompleteRewardText,
        failReasonText, failText, writeText, KmhSpeed, _levelNO, _SeatNO;
    Ref<Image> refulerTankerBar;
    Ref<Button> tripleRewardButton;

    // Level-run state.
    int BussStopNumber = 0;
    std::vector<Ref<GameObject>> passengers;
    std::vector<Ref<GameObject>> unloadedPessangers;
    int NoToLoad = 0;
    int NoToUnload = 0;
    int _SeatNUMBER = 0;
    int seatstadd = 0;
    int LevelNumber = 0;
    int levelReward = 0;
    bool isGameOver = false;
    RoutineHandle timerRoutine;
    RoutineHandle writeTextRoutine;
    Vec3 velocity{0, 0, 0};
    Vec2 waterOffset{0, 0};
    std::vector<std::shared_ptr<Material>> waterMat;
    std::shared_ptr<Material> skyMaterial;
    float resetTime = 3;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Level start.
    void ObjectsToInstansiate();
    void StartGame();
    void OnCameraAnimEnd();
    void SendGameAnalyticsEvent(int status);

    // Stops and passengers.
    void BusPointCutscene();
    void DoorController();
    void CutScene();
    void SetParent();
    void AssignPosition();
    void RemoveParent(int index);
    void SetPath();
    void pickpointreached() {}
    void TruckParked() {}

    // End of the run.
    void MissionComplete();
    void MissionFail(int reason);
    void CallMissionFail(int reason);
    void Next();
    void WatchVideoFor3xCoins();
    void Reward3xCoins();
    void WatchVideoForSkipLevel();
    void RewardSkipLevel();

    // Pause, restart and hazards.
    void Pause();
    void Resume();
    void Home();
    void Restart();
    void ResetCar();
    void WaterEnter();
    void RefuelTanker();
    void PlayMusic();

    // Shared with the bus's refuel sequence.
    Routine RefuelSequence(bool withParticles) override;
    Rigidbody* busBody() const;

private:
    Routine StartCameraAnim();
    Routine TimerRoutine();
    Routine WriteTextRoutine(std::string str);
    Routine LoadPassengers(Ref<BusPointInfo> stop);
    Routine UnloadPassengers(Ref<BusPointInfo> stop, int stopIndex);
    Routine MoveAway(Ref<GameObject> t, Vec3 target);
    Routine doorclosed();
    Routine seatAdd(int count);
    Routine CompletionRoutine();
    Routine FailRoutine();
    Routine CallMissionFailRoutine(int reason);
    Routine CameraAnimEndRoutine();

    bool loadLevel();
    void applyUnlockRule();
    void leaveTo(const std::string& scene);
    void writeTimer(int seconds);
    void setText(const Ref<Text>& t, const std::string& s);
    void show(const Ref<GameObject>& go, bool on);
    void placeBus(Transform* at);
    void makeStopCurrent(int index);
    Transform* cameraTransform() const;

    // Where each passenger who has got off walks to: the stop it got off at
    // and its place in that stop's order, so the target does not change when
    // the route moves on before the walk begins.
    struct Alighting {
        Ref<BusPointInfo> stop;
        int index;
    };
    void prepareStops(const LevelInfoCarrier& carrier);
    std::vector<Alighting> alightings_;
    Ref<VehicleController> busVehicle_;
};

}  // namespace cb
