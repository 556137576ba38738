#pragma once
// Small drivers of character animators: a repeated "Animate" trigger, hands
// held on the steering wheel, a fixed pose, and switching an animator off
// from an animation event.
#include "engine/anim/animator.h"
#include "engine/anim/animator_ik_listener.h"
#include "engine/core/engine.h"

namespace cb {

class WaitAndAnimate : public Behaviour {
public:
    Ref<Animator> _animator;
    float waitTime = 1;
    float repeateTime = 5;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Start() override;
    void Animate();
};

class AnimatorIK : public Behaviour, public AnimatorIKListener {
public:
    Ref<Animator> animator;
    Ref<Transform> leftHand;
    Ref<Transform> rightHand;

    void fields(FieldVisitor& f) override;
    void Awake() override { animator = gameObject()->getComponent<Animator>(); }
    void OnAnimatorIK(int layerIndex) override;
};

class SinglePlayer : public Behaviour {
public:
    Ref<Animator> animator;

    void fields(FieldVisitor& f) override { f("animator", animator); }
    void OnEnable() override {
        if (animator) animator->setInteger("AnimeNum", 6);
    }
};

class DisableAnimator : public Behaviour {
public:
    static void methods(MethodTable& m);
    void disableAnimators();
};

}  // namespace cb
