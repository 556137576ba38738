#pragma once
// The traffic settings and bookkeeping: limits, radii, the templates, the two
// pools of traffic vehicles and pedestrians, and how many of each are out.
#include <vector>

#include "engine/core/engine.h"
#include "game/core/Singleton.h"

namespace cb {

class AIContoller : public Singleton<AIContoller> {
public:
    int maxVehicles = 15;
    int maxHumans = 10;
    float areaRadiusToGenerateVehicleTraffic = 300;
    float areaRadiusToGenerateHumanTraffic = 200;
    float vehicleTrafficRangeMinDistance = 200;
    float vehicleTrafficRangeMaxDistance = 250;
    float areaRadiusToDisableTraffic = 250;
    std::vector<Ref<GameObject>> vehiclesTemplates;
    std::vector<Ref<GameObject>> humansTemplates;
    Ref<Transform> player;

    // The pools, in creation order, and the members placed and active now.
    std::vector<Ref<GameObject>> vehicleInstancedList;
    std::vector<Ref<GameObject>> humansInstancedList;
    int currentVehicles = 0;
    int currentHumans = 0;

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // 1 when the engine draws shadows, else 0; read once and kept.
    int CurrentQualityLevel();
    int CurrentInstantiatedVehicles() const { return currentInstantiatedVehicles; }
    void CurrentInstantiatedVehicles(int n) { currentInstantiatedVehicles = n; }
    int CurrentInstantiatedHumans() const { return currentInstantiatedHumans; }
    void CurrentInstantiatedHumans(int n) { currentInstantiatedHumans = n; }

private:
    int currentInstantiatedVehicles = 0;
    int currentInstantiatedHumans = 0;
    int currentQualityLevel = -1;
};

}  // namespace cb
