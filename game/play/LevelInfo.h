#pragma once
// The older level record. Its one behaviour: the animals stand still until
// something starts them.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace cb {

class LevelInfo : public Behaviour {
public:
    int levelReward = 0;
    int envNo = 0;
    std::string objective;
    Ref<Transform> truckStartPos, truckCutsecenePos, truckEndPos, camStartPos, camEndPos;
    std::vector<Ref<Transform>> animalLoadingPos, animalUnloadingPos, animalEndPos;
    std::vector<Ref<GameObject>> animals, parkingPoint, pickUpPoint, starttoPick, picktodrop;

    void fields(FieldVisitor& f) override;
    void Awake() override;
};

}  // namespace cb
