/*
 * Hands the members of the record to a FieldVisitor, each under its own name; there is no other
 * behaviour here.
 */
#include "game/play/LevelInfoTimeMode.h"

namespace cb {

void LevelInfoTimeMode::fields(FieldVisitor& f) {
    f("levelTime", levelTime);
    f("TimelevelReward", TimelevelReward);
    f("PassengerDropReward", PassengerDropReward);
    f("envNo", envNo);
    f("objective", objective);
    f("truckEndPos", truckEndPos);
    f("parkingPoint", parkingPoint);
    f("pickUpPoint", pickUpPoint);
    f("truckstartpos", truckstartpos);
}

}  // namespace cb
