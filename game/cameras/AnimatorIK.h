#pragma once
// Keeps the driver's hands on the steering wheel in the animator's
// inverse-kinematics pass.
#include "engine/anim/animator.h"
#include "engine/anim/animator_ik_listener.h"
#include "engine/core/engine.h"

namespace cb {

class AnimatorIK : public Behaviour, public AnimatorIKListener {
public:
    Ref<Animator> animator;
    Ref<Transform> leftHand;
    Ref<Transform> rightHand;

    void fields(FieldVisitor& f) override;
    void Awake() override { animator = gameObject()->getComponent<Animator>(); }
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace cb
