#pragma once
// The showroom turntable: spins by itself, follows the player's drag while
// the pointer is held, and the camera keeps turning toward it.
#include "engine/core/engine.h"

namespace cb {

class CamRotate : public Behaviour {
public:
    Ref<Transform> camObj;  // the camera
    Ref<Transform> target;  // the turntable
    float speed = 0;        // degrees per second when not dragged
    Vec2 prevPos{0, 0};     // the last pointer position of a drag

    void fields(FieldVisitor& f) override;
    void Update() override;
};

}  // namespace cb
