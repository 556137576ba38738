#pragma once
// The level-intro fly-in: each time it is enabled the camera flies the next
// segment of the level's camera path, arriving in 2.5 s.
#include "engine/core/engine.h"

namespace cb {

class CameraFly : public Behaviour {
public:
    Ref<Transform> startPos;
    Ref<Transform> endPos;
    float moveSpeed = 50;
    float rotateSpeed = 50;
    int counter = 0;

    void fields(FieldVisitor& f) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace cb
