#pragma once
// An orbit camera turned by dragging across a touch area; it keeps easing
// toward the dragged angles after the drag ends.
#include "engine/core/engine.h"

namespace cb {

class CameraRotate : public Behaviour {
public:
    static inline Ref<CameraRotate> instance;

    Ref<Transform> targetObject;
    Vec3 targetOffset{0, 0, 0};
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    float zoomDampening = 5;
    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    Quat currentRotation{1, 0, 0, 0};
    Quat desiredRotation{1, 0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0, 0, 0};
    bool isDragging = false;

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Awake() override;
    void OnEnable() override { Init(); }
    void LateUpdate() override;

    void OnBeginDrag() { isDragging = true; }
    void OnEndrag() { isDragging = false; }
    void Init();
    // `angle` brought into -360..360, then clamped to min..max.
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace cb
