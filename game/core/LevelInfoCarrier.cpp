#include "game/core/LevelInfoCarrier.h"

#include "game/core/BusPointInfo.h"

namespace cb {

void LevelInfoCarrier::fields(FieldVisitor& f) {
    f("levelReward", levelReward);
    f("TimelevelReward", TimelevelReward);
    f("levelTime", levelTime);
    f("objective", objective);
    // The stop sequence plays these stops in order (a refuel level has none)
    // and starts the bus here.
    f("Busspoints", Busspoints, required, withComponent<BusPointInfo>());
    f("truckStartPos", truckStartPos, required);
    f("truckendPos", truckendPos);
    f("camerendPos", camerendPos);
    f("partical", partical);
    f("cameraAnimPositions", cameraAnimPositions);
    f("EnvNo", EnvNo);
}

void LevelInfoCarrier::Awake() { instance = this; }

}  // namespace cb
