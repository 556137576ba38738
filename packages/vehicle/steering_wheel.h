#pragma once
// The on-screen steering wheel: dragged round by the pointer about its
// centre, it springs back to straight ahead when let go.
#include "engine/ui/selectable.h"

namespace cb {

class SteeringWheel : public Selectable {
public:
    float maxAngle = 180;     // degrees of wheel turn for full lock
    float returnSpeed = 360;  // degrees per second back to the centre once let go

    // -1 full left .. 1 full right.
    float value() const;
    float angle() const { return angle_; }
    bool dragging() const { return dragging_; }

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void OnDisable() override;
    void Update() override;

protected:
    void pointerPressed(Vec2 p) override;
    void pointerDragged(Vec2 p) override;
    void pointerReleased(Vec2, bool) override;

private:
    bool pointerAngle(Vec2 p, float& degrees) const;
    void show();

    float angle_ = 0;  // clockwise degrees, as the player sees the wheel turn
    float lastPointer_ = 0;
    bool hasPointer_ = false;
    bool dragging_ = false;
};

}  // namespace cb
