#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace cb {

// A record time-mode templates may carry; the running time mode reads the
// template's LevelInfoCarrier instead.
class LevelInfoTimeMode : public Behaviour {
public:
    int levelTime = 0;
    int TimelevelReward = 0;
    int PassengerDropReward = 0;
    int envNo = 0;
    std::string objective;
    Ref<Transform> truckEndPos;
    std::vector<Ref<GameObject>> parkingPoint;
    std::vector<Ref<GameObject>> pickUpPoint;
    std::vector<Ref<Transform>> truckstartpos;
    void fields(FieldVisitor& f) override;
};

}  // namespace cb
