// GameManager: data, creation, the city hook, the intro and the per-frame work.
#include "game/play/GameManager.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/CameraFly.h"
#include "game/core/Data_Container.h"
#include "game/core/DatabaseManager.h"
#include "game/core/SceneLoader.h"
#include "game/core/StaticObjects.h"
#include "game/vehicle/M_CarController.h"
#include "game/vehicle/NavMeshPathDraw.h"
#include "packages/minimap/minimap_controller.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {
namespace {

// The lower layers report through the level run's signals; each report reaches
// the controller that is running, if any.
void listenToTheLowerLayers() {
    // A static initialiser runs once per process, so the slots are connected once however many
    // controllers wake. Connecting at every Awake would run each handler several times per report.
    static const bool wired = [] {
        // Turns a member function into a slot. It captures the function and no controller, so the
        // slot stays usable after the controller of one scene has been destroyed.
        auto toRunning = [](void (GameManager::*op)()) {
            return [op] {
                if (GameManager* gm = GameManager::instance.get()) (gm->*op)();
            };
        };
        LevelRun::waterEntered.connect(toRunning(&GameManager::WaterEnter));
        LevelRun::busPointReached.connect(toRunning(&GameManager::BusPointCutscene));
        LevelRun::pickPointReached.connect(toRunning(&GameManager::pickpointreached));
        LevelRun::truckParked.connect(toRunning(&GameManager::TruckParked));
        LevelRun::tripleCoinsEarned.connect(toRunning(&GameManager::Reward3xCoins));
        LevelRun::skipLevelEarned.connect(toRunning(&GameManager::RewardSkipLevel));
        return true;
    }();
    (void)wired;
}

}  // namespace

void GameManager::fields(FieldVisitor& f) {
    // Checked here because loadLevel joins each name into a resource path.
    f("levelsName", levelsName, nonEmpty, required, plainName);  // resources under Levels/
    f("playersNames", playersNames);
    f("AssetsLoader", AssetsLoader);
    f("IsEnvLoaded", IsEnvLoaded);
    f("levelObj", levelObj);
    f("_levelInfoCarrier", _levelInfoCarrier);
    f("currentLevel", currentLevel);
    f("currentVehicle", currentVehicle);
    f("currentMode", currentMode);
    f("vehicleObj", vehicleObj);
    f("carController", carController);
    f("loadingpath", loadingpath);
    f("unloadingpath", unloadingpath);
    f("chaseCamera", chaseCamera);
    f("cameraFly", cameraFly);
    f("vehicleInput", vehicleInput);
    f("minimapCanvas", minimapCanvas);
    f("MainMapCam", MainMapCam);
    f("navMeshPathDraw", navMeshPathDraw);
    f("createAI", createAI);
    f("gameplayPanel", gameplayPanel);
    f("objectivePanel", objectivePanel);
    f("pausePanel", pausePanel);
    f("winPanel", winPanel);
    f("missionCompletePanel", missionCompletePanel);
    f("missionFailPanel", missionFailPanel);
    f("loadingPanel", loadingPanel);
    f("doorButton", doorButton);
    f("confettiObj", confettiObj);
    f("fuelfill", fuelfill);
    f("timer", timer);
    f("seat", seat);
    f("timerText", timerText);
    f("coinsTextGameplay", coinsTextGameplay);
    f("coinsTextGameover", coinsTextGameover);
    f("coinsTextGameComplete", coinsTextGameComplete);
    f("levelCompleteRewardText", levelCompleteRewardText);
    f("failReasonText", failReasonText);
    f("failText", failText);
    f("writeText", writeText);
    f("KmhSpeed", KmhSpeed);
    f("_levelNO", _levelNO);
    f("_SeatNO", _SeatNO);
    f("parkingFillBar", parkingFillBar);
    f("refulerTankerBar", refulerTankerBar);
    f("tripleRewardButton", tripleRewardButton);
    f("BussStopNumber", BussStopNumber);
    f("_busPointInfo", _busPointInfo);
    f("passengers", passengers);
    f("unloadedPessangers", unloadedPessangers);
    f("NoToLoad", NoToLoad);
    f("NoToUnload", NoToUnload);
    f("_SeatNUMBER", _SeatNUMBER);
    f("seatstadd", seatstadd);
    f("LevelNumber", LevelNumber);
    f("timeLeft", timeLeft);
    f("levelReward", levelReward);
    f("isGameOver", isGameOver);
    f("velocity", velocity);
    f("waterOffset", waterOffset);
    f("waterMat", waterMat);
    f("skyMaterial", skyMaterial);
    f("resetTime", resetTime);
}

// Data such as buttons and animations calls these by their strings, so a renamed method must keep
// its string.
void GameManager::methods(MethodTable& m) {
    m.add("StartGame", &GameManager::StartGame);
    m.add("OnCameraAnimEnd", &GameManager::OnCameraAnimEnd);
    m.add("DoorController", &GameManager::DoorController);
    m.add("Next", &GameManager::Next);
    m.add("WatchVideoFor3xCoins", &GameManager::WatchVideoFor3xCoins);
    m.add("WatchVideoForSkipLevel", &GameManager::WatchVideoForSkipLevel);
    m.add("Pause", &GameManager::Pause);
    m.add("Resume", &GameManager::Resume);
    m.add("Home", &GameManager::Home);
    m.add("Restart", &GameManager::Restart);
    m.add("ResetCar", &GameManager::ResetCar);
    m.add("RefuelTanker", &GameManager::RefuelTanker);
    m.add("PlayMusic", &GameManager::PlayMusic);
    m.add("MissionFail", &GameManager::MissionFail);
}

// Labels are optional: an unset one is skipped, so callers need no check of their own. show does
// the same for objects.
void GameManager::setText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void GameManager::show(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

// The chase camera sits on the camera object itself, so its transform is what the intro moves.
Transform* GameManager::cameraTransform() const { return chaseCamera ? chaseCamera->transform() : nullptr; }

Rigidbody* GameManager::busBody() const { return vehicleObj ? vehicleObj->getComponent<Rigidbody>() : nullptr; }

// Moves the transform only; the body's velocity is not touched here. Without a bus or a mark it
// does nothing.
void GameManager::placeBus(Transform* at) {
    if (!vehicleObj || !at) return;
    vehicleObj->transform()->setPositionAndRotation(at->position(), at->rotation());
}

// First half of the set-up: reads the stored choices, creates the level and asks for the city. The
// bus and the intro wait for the city, whose callback enters ObjectsToInstansiate.
void GameManager::Awake() {
    instance = this;
    current_ = this;
    listenToTheLowerLayers();
    Application::setSleepTimeout(AppSettings::kNeverSleep);
    Physics::setReuseCollisionCallbacks(true);
    // The time scale is global, so a value left by an earlier scene would otherwise carry over
    // into this run.
    Time::setTimeScale(1);
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->ChangeMusic();
        if (sound->bgAudioSource) sound->bgAudioSource->volume = 0.4f;
    }
    // The route line stays hidden until ObjectsToInstansiate has created a bus.
    if (navMeshPathDraw) navMeshPathDraw->gameObject()->setActive(false);
    show(doorButton, false);

    currentLevel = DatabaseManager::GetCurrentLevel();
    currentVehicle = DatabaseManager::GetCurrentVehicle();
    currentMode = DatabaseManager::GetCurrentMode();
    // Without a level no city is requested, because the city's number comes from the level's
    // carrier.
    if (!loadLevel()) return;

    // Available only now, since the carrier registers itself when loadLevel switches the level on.
    // An EnvNo of 3 asks for the scene City_3.
    LevelInfoCarrier* carrier = LevelInfoCarrier::instance.get();
    const std::string city = "City_" + std::to_string(carrier->EnvNo);
    if (SceneLoader* loader = AssetsLoader.get()) {
        loader->sceneName_s = city;
        loader->gameObject()->setActive(true);
        // Additive keeps this scene, and with it the controller, loaded beside the city.
        loader->LoadScene(city, LoadSceneMode::Additive);
    } else {
        Log::error("GameManager: no AssetsLoader to add the city with");
    }
    show(gameplayPanel, false);
}

// Creates the level for the current mode and stores it with its carrier; false means that nothing
// was created. Career level 1 takes the second entry of levelsName, while time mode has one fixed
// template.
bool GameManager::loadLevel() {
    std::string path;
    if (currentMode == 0) {
        if (levelsName.empty()) {
            Log::error("GameManager: levelsName is empty; no level to play");
            return false;
        }
        // A stored number outside the table (an old or edited save) plays level 0.
        if (currentLevel < 0 || currentLevel >= static_cast<int>(levelsName.size())) {
            Log::error(cat("GameManager: stored level ", currentLevel, " is outside the ", levelsName.size(),
                           " career levels; playing level 0"));
            // Corrects the member and not the store, so the level label and the analytics report
            // the level really played.
            currentLevel = 0;
        }
        path = "Levels/" + levelsName[static_cast<std::size_t>(currentLevel)];
    } else if (currentMode == 1) {
        path = "Levels/TimeMode";
    } else {
        Log::error(cat("GameManager: mode ", currentMode, " is neither career (0) nor time mode (1); no level"));
        return false;
    }
    GameObject* tmpl = Resources::load(path);
    if (!tmpl) return false;
    // Checked on the template, so an unplayable one leaves no object behind in the scene.
    if (!tmpl->getComponent<LevelInfoCarrier>()) {
        Log::error(cat("GameManager: the template '", path, "' has no LevelInfoCarrier on its root and cannot be played"));
        return false;
    }
    GameObject* level = instantiate(*tmpl, tmpl->transform()->position(), tmpl->transform()->rotation());
    levelObj = level;
    _levelInfoCarrier = level->getComponent<LevelInfoCarrier>();
    level->setActive(true);  // wakes the carrier, which registers itself
    return true;
}

void GameManager::OnDestroy() {
    // Clears the pointer only while it is still this object: the next scene's controller may
    // already have registered itself.
    if (instance.get() == this) instance = nullptr;
    if (current_.get() == this) current_ = nullptr;
}

// Second half of the set-up, entered when the city is in: creates the bus, points cameras, input
// and map at it, and starts the intro. It needs the loaded flag and the level's carrier, and
// returns quietly without them.
void GameManager::ObjectsToInstansiate() {
    if (!IsEnvLoaded || !_levelInfoCarrier) return;
    LevelInfoCarrier& carrier = *_levelInfoCarrier;
    if (playersNames.empty()) {
        Log::error("GameManager: playersNames is empty; no bus to drive");
        return;
    }
    if (currentVehicle < 0 || currentVehicle >= static_cast<int>(playersNames.size())) {
        Log::error(cat("GameManager: stored vehicle ", currentVehicle, " is outside the ", playersNames.size(),
                       " buses; driving bus 0"));
        // As with the level, a stored number outside the table falls back to the first entry.
        currentVehicle = 0;
    }
    GameObject* tmpl = Resources::load("Players/" + playersNames[static_cast<std::size_t>(currentVehicle)]);
    if (!tmpl || !carrier.truckStartPos) {
        Log::error("GameManager: the bus or its start position is missing");
        return;
    }
    vehicleObj = instantiate(*tmpl, carrier.truckStartPos->position(), carrier.truckStartPos->rotation());
    carController = vehicleObj->getComponentInChildren<M_CarController>(true);
    // The paths belong to the chosen bus, so they are taken from it once it exists.
    if (carController) {
        loadingpath = carController->loadingPath;
        unloadingpath = carController->UnloadingPath;
    }
    // Has to follow the lookup of carController, whose cage gets its room reserved in there.
    prepareStops(carrier);
    VehicleController* vehicle = vehicleObj->getComponentInChildren<VehicleController>(true);
    // Kept so that Update can read the speed without searching the bus's children every frame.
    busVehicle_ = vehicle;
    if (chaseCamera) chaseCamera->target = vehicle;
    if (vehicleInput) vehicleInput->target = vehicle;

    show(MainMapCam, true);
    if (navMeshPathDraw) navMeshPathDraw->gameObject()->setActive(true);
    if (Data_Container* wallet = Data_Container::Instance()) setText(coinsTextGameplay, std::to_string(wallet->Coins()));
    if (minimapCanvas) minimapCanvas->setPlayer(vehicleObj->transform());

    // Only time mode runs against the clock; a career run leaves timeLeft alone and starts no
    // timer here. The time is set before the routine that counts on it starts.
    if (currentMode == 1) {
        timeLeft = carrier.levelTime;
        timerRoutine = startCoroutine(TimerRoutine());
    }
    // The handle is kept so that StartGame can stop the text if the player starts before it is
    // finished.
    writeTextRoutine = startCoroutine(WriteTextRoutine(carrier.objective));
    // Stays hidden during the intro; StartGame shows it.
    show(gameplayPanel, false);
    if (parkingFillBar) parkingFillBar->fillAmount = 0;
    if (createAI) createAI->setEnabled(true);
    SendGameAnalyticsEvent(1);
    startCoroutine(StartCameraAnim());
}

// Room for every passenger of the level, and the seat's animation built, now:
// so the stops allocate nothing mid-run.
void GameManager::prepareStops(const LevelInfoCarrier& carrier) {
    // Adds up the people of all stops, so 3, 0 and 5 give room for 8. An empty slot or a stop
    // without BusPointInfo adds nothing.
    std::size_t riders = 0;
    for (const Ref<GameObject>& stop : carrier.Busspoints)
        if (const BusPointInfo* info = stop ? stop->getComponent<BusPointInfo>() : nullptr)
            riders += info->Humans.size();
    // Reserving changes the capacity and not the size: the lists still hold nobody.
    passengers.reserve(riders);
    unloadedPessangers.reserve(riders);
    alightings_.reserve(riders);
    if (carController && carController->cageObj) carController->cageObj->reserveChildren(riders);  // they ride in it
    if (seat)  // shown at every boarding
        if (Animator* a = seat->getComponentInChildren<Animator>(true)) a->prepare();
}

// The opening shot: the camera jumps to the first animation position, rests for two waits, then
// the fly-through is switched on. The objective panel follows 4 seconds later by the clock,
// whether or not the flight has ended.
Routine GameManager::StartCameraAnim() {
    Transform* cam = cameraTransform();
    if (_levelInfoCarrier && !_levelInfoCarrier->cameraAnimPositions.empty() && cam)
        if (Transform* start = _levelInfoCarrier->cameraAnimPositions[0].startPos.get())
            cam->setPositionAndRotation(start->position(), start->rotation());
    co_await StaticObjects::waitOneSecond;
    co_await StaticObjects::waitOneSecond;
    if (cameraFly) cameraFly->setEnabled(true);
    co_await WaitForSeconds{4.0f};
    show(objectivePanel, true);
}

// Registered by name and returns at once; the delay needs a coroutine.
void GameManager::OnCameraAnimEnd() { startCoroutine(CameraAnimEndRoutine()); }

Routine GameManager::CameraAnimEndRoutine() {
    co_await WaitForSeconds{2.0f};
    // StartGame may have enabled this camera already, in which case this changes nothing.
    if (chaseCamera) chaseCamera->setEnabled(true);
}

// Ends the intro and hands the bus to the player. It swaps the fly camera for the chase camera,
// trades the objective panel for the gameplay panel and makes the current stop live.
void GameManager::StartGame() {
    if (cameraFly) cameraFly->setEnabled(false);
    if (chaseCamera) chaseCamera->setEnabled(true);
    if (currentMode == 0) {
        // Levels are stored from 0 and shown from 1, so level 0 reads "LEVEL NO 1".
        LevelNumber = currentLevel + 1;
        setText(_levelNO, "LEVEL NO " + std::to_string(LevelNumber));
    } else {
        setText(_levelNO, "Time Mode");
    }
    setText(_SeatNO, std::to_string(_SeatNUMBER));
    // Both counters start from zero, so nothing carries over to the first stop.
    NoToLoad = 0;
    NoToUnload = 0;
    show(objectivePanel, false);
    show(gameplayPanel, true);
    // The panel with the objective has just been closed, so its text need not run on.
    writeTextRoutine.stop();
    // Must come before the next two steps: it gives the route line its target and sets
    // _busPointInfo, whose people are then shown.
    makeStopCurrent(BussStopNumber);
    if (navMeshPathDraw) navMeshPathDraw->gameObject()->setActive(true);
    if (_busPointInfo)
        for (const Ref<GameObject>& h : _busPointInfo->Humans) show(h, true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->journeystart);
}

// Makes one stop the goal: route target, active object and _busPointInfo. With 3 stops the valid
// indexes are 0 to 2; 3 is logged and the earlier goal stays as it was. An empty slot also changes
// nothing, but without a message.
void GameManager::makeStopCurrent(int index) {
    if (!_levelInfoCarrier || index < 0 || index >= static_cast<int>(_levelInfoCarrier->Busspoints.size())) {
        Log::error(cat("GameManager: there is no stop ", index, " in this level"));
        return;
    }
    GameObject* stop = _levelInfoCarrier->Busspoints[static_cast<std::size_t>(index)].get();
    if (!stop) return;
    if (navMeshPathDraw) navMeshPathDraw->target = stop->transform();
    stop->setActive(true);
    // Becomes null for a stop without that component, so users of it check first.
    _busPointInfo = stop->getComponent<BusPointInfo>();
}

// Status 1 is a start, 2 a completion and 3 a failure; other values send nothing. The level goes
// out counted from 0, unlike the number on the screen.
void GameManager::SendGameAnalyticsEvent(int status) {
    GameAnalyticsController* a = GameAnalyticsController::Instance();
    if (!a) return;
    switch (status) {
        case 1: a->LevelStartEvent(currentLevel); break;
        case 2: a->LevelCompleteEvent(currentLevel); break;
        case 3: a->LevelFailEvent(currentLevel); break;
        default: break;
    }
}

void GameManager::Update() {
    // Found once: set every frame, a property name would be searched for every frame.
    static const Material::PropertyId rotation = Material::propertyId("_Rotation");
    static const Material::PropertyId mainTex = Material::propertyId(StaticObjects::_MainTex);
    if (skyMaterial) skyMaterial->setFloat(rotation, Time::time());
    if (Input::getKeyDown(Key::Z)) Next();
    // Scaled by the frame time, so the water drifts at the same pace at any frame rate: 0.03 per
    // second, or 0.3 after ten seconds.
    waterOffset += Vec2(Time::deltaTime() * 0.03f);
    // The sky and the water offset move on while the city loads; the speed and the water materials
    // wait for it.
    if (!IsEnvLoaded) return;
    // A speedometer shows how fast, not which way.
    if (VehicleController* v = busVehicle_.get()) setText(KmhSpeed, std::to_string(std::lround(std::abs(v->speed()) * 5.0f)));
    // The materials share one offset, so all water surfaces drift together. Empty slots are
    // skipped.
    for (const auto& m : waterMat)
        if (m) m->setTextureOffset(mainTex, waterOffset);
}

}  // namespace cb
