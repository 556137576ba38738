#pragma once
// Holds a character in its menu pose.
#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace cb {

class SinglePlayer : public Behaviour {
public:
    Ref<Animator> animator;

    void fields(FieldVisitor& f) override { f("animator", animator); }
    void OnEnable() override;
};

}  // namespace cb
