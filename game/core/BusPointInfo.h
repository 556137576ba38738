#pragma once
// One bus stop of a level: where bus and camera stand, who waits, who gets off.
#include <vector>

#include "engine/core/engine.h"

namespace cb {

class BusPointInfo : public Behaviour {
public:
    Ref<Transform> cameraPos;
    Ref<Transform> truckPos;
    std::vector<Ref<GameObject>> Humans;
    std::vector<Ref<Transform>> path;
    int HumansToLoad = 0;
    int HumansToUnload = 0;
    bool islastStop = false;

    void fields(FieldVisitor& f) override;
};

}  // namespace cb
