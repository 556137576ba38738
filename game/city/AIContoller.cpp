/*
 * Loads the traffic limits and radii, makes room for both pools and settles which transform counts
 * as the player. CreateAI reaches this through `instance`, fills the pools up to the limits and
 * raises the counts; nothing here creates or places traffic.
 */
#include "game/city/AIContoller.h"

#include "engine/core/log.h"
#include "game/play/GameManager.h"
#include "packages/vehicle/chase_camera.h"

namespace cb {

// The lower bound on the two limits matters to Awake: cast to size_t, a limit of -1 would ask for
// an enormous reserve.
void AIContoller::fields(FieldVisitor& f) {
    Singleton<AIContoller>::fields(f);
    f("maxVehicles", maxVehicles, atLeast(0));
    f("maxHumans", maxHumans, atLeast(0));
    f("areaRadiusToGenerateVehicleTraffic", areaRadiusToGenerateVehicleTraffic, atLeast(0));
    f("areaRadiusToGenerateHumanTraffic", areaRadiusToGenerateHumanTraffic, atLeast(0));
    f("vehicleTrafficRangeMinDistance", vehicleTrafficRangeMinDistance, atLeast(0));
    f("vehicleTrafficRangeMaxDistance", vehicleTrafficRangeMaxDistance, atLeast(0));
    f("areaRadiusToDisableTraffic", areaRadiusToDisableTraffic, atLeast(0));
    f("vehiclesTemplates", vehiclesTemplates);
    f("humansTemplates", humansTemplates);
    f("player", player);
}

void AIContoller::state(FieldVisitor& f) {
    f("vehicleInstancedList", vehicleInstancedList);
    f("humansInstancedList", humansInstancedList);
    f("currentVehicles", currentVehicles);
    f("currentHumans", currentHumans);
    f("currentInstantiatedVehicles", currentInstantiatedVehicles);
    f("currentInstantiatedHumans", currentInstantiatedHumans);
}

void AIContoller::Awake() {
    Singleton<AIContoller>::Awake();
    // The pools never grow past their limits, so their room is made once.
    vehicleInstancedList.reserve(static_cast<std::size_t>(maxVehicles));
    humansInstancedList.reserve(static_cast<std::size_t>(maxHumans));
}

// A player set in the data wins; otherwise the chase camera's transform stands in. Without either,
// `player` stays null and only the log tells.
void AIContoller::Start() {
    if (player) return;
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->chaseCamera) player = gm->chaseCamera->transform();
    else Log::error("Player In AI Controller is Null. Please Set Player Reference");
}

// -1 means not read yet. After the first call a change of the shadow setting goes unnoticed.
int AIContoller::CurrentQualityLevel() {
    if (currentQualityLevel < 0) currentQualityLevel = Engine::current().app().shadows ? 1 : 0;
    return currentQualityLevel;
}

}  // namespace cb
