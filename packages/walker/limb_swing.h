#pragma once
// Swings a limb of a figure built from primitives while the figure's Animator
// (the nearest one on this object or above it) is in `walkState`: a turn of
// `amplitude` degrees to each side about the limb's own x axis, `stride`
// metres of walking to one full swing, read from the animator's float
// `speedParameter` (the walking-animation driver writes it). In any other
// state the limb eases back to the rotation it was built with. The limb's
// object is its pivot (a hip or a shoulder); its mesh hangs below it.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

class LimbSwing : public Behaviour {
public:
    std::string walkState = "Walk";
    std::string speedParameter = "Speed";
    float amplitude = 30;      // degrees to each side
    float phase = 0;           // degrees; opposite limbs differ by 180
    float stride = 1.4f;       // metres walked per full swing
    float minSwingRate = 0.6f; // swings per second in the state even at speed 0
    float returnSpeed = 180;   // degrees per second back to rest

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;

    float angle() const { return angle_; }  // degrees from rest now

private:
    Ref<Animator> animator_;
    Quat rest_{1, 0, 0, 0};
    float cycle_ = 0;  // 0..1 through a swing
    float angle_ = 0;
    bool reported_ = false;
};

}  // namespace cb
