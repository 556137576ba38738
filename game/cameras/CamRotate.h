#pragma once
// A turntable that spins by itself and follows a drag; the camera eases
// toward the turntable's rotation.
#include "engine/core/engine.h"

namespace cb {

class CamRotate : public Behaviour {
public:
    Ref<Transform> camObj;
    Ref<Transform> target;
    float speed = 10;  // degrees a second when not dragged
    Vec2 prevPos{0, 0};

    void fields(FieldVisitor& f) override;
    void Update() override;
};

}  // namespace cb
