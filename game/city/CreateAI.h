#pragma once
// The traffic spawner. Enabled once the bus exists: it fills the pools of
// traffic vehicles and pedestrians (one member of each a frame), then every
// frame places an inactive member out of sight around its own object when the
// kind's timer allows. Nothing is created after the pools are full.
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/engine.h"

namespace cb {

class AIContoller;
class Collider;
class TrafficLaneNode;

class CreateAI : public Behaviour {
public:
    int nodeMask = -1;  // layers searched for lane nodes (every bit: all layers)
    float InstantiateTime = 2;
    bool createAllVehiclesOnStart = true;
    bool createAllHumansOnStart = true;

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void InstantiateVehicle(TrafficLaneNode* node);
    void RepoolAIVehicle(TrafficLaneNode* node, GameObject* member);
    void CeateAIHuman(GameObject* humanTemplate);
    void RepoolAIHuman(GameObject* member);

private:
    Routine CreateAllVehiclesRoutine();
    Routine CreateAllHumansRoutine();
    void placeVehicles(AIContoller& ai);
    void placeHuman(AIContoller& ai);
    bool crowded(const Vec3& at, float radius, const char* tagA, const char* tagB);
    static bool possiblySeen(const Bounds& b);

    float offsetDistance = 25;
    float vehicleTimer = 0;
    float humanTimer = 0;
    bool createVehicles = true;
    bool createHumans = true;
    Ref<GameObject> AiVehicleCreated;
    Ref<GameObject> AiHumanCreated;
    Ref<GameObject> AIVehicleSingleRuntimeTemplateReference;
    int randomWay = 0;
    std::vector<Collider*> found_;   // sphere queries, reused every frame
    std::vector<Collider*> nearby_;
};

}  // namespace cb
