#pragma once
// Sets the animator's "Animate" trigger after a wait and then again and
// again, while the animator's object is shown.
#include "engine/anim/animator.h"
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

}  // namespace cb
