#include "game/core/LevelInfoCarrier.h"

namespace cb {

void LevelInfoCarrier::fields(FieldVisitor& f) {
    f("levelReward", levelReward);
    f("TimelevelReward", TimelevelReward);
    f("levelTime", levelTime);
    f("objective", objective);
    f("Busspoints", Busspoints);
    f("truckStartPos", truckStartPos);
    f("truckendPos", truckendPos);
    f("camerendPos", camerendPos);
    f("partical", partical);
    f("cameraAnimPositions", cameraAnimPositions);
    f("EnvNo", EnvNo);
}

void LevelInfoCarrier::Awake() { instance = this; }

}  // namespace cb
