#pragma once
// The level record on the root of every level template.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/CameraAnimPositions.h"

namespace cb {

class LevelInfoCarrier : public Behaviour {
public:
    static inline Ref<LevelInfoCarrier> instance;

    int levelReward = 0;
    int TimelevelReward = 0;
    int levelTime = 0;
    std::string objective;
    std::vector<Ref<GameObject>> Busspoints;
    Ref<Transform> truckStartPos;
    Ref<Transform> truckendPos;
    Ref<GameObject> camerendPos;
    Ref<GameObject> partical;
    std::vector<CameraAnimPositions> cameraAnimPositions;
    int EnvNo = 0;

    void fields(FieldVisitor& f) override;
    // Every carrier registers when created, replacing the previous one.
    void Awake() override;
};

}  // namespace cb
