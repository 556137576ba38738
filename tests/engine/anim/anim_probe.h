#pragma once
// Small components for the animator tests: one that records the animation
// events it receives (with the frame), one that holds a bindable event, and an
// IK listener that puts the hands on two targets.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace cb::test {

class AnimEventProbe : public Behaviour {
public:
    std::vector<std::string> calls;  // "Name@frame" or "Name(arg)@frame"
    void Opening();
    void Opened();
    void Step();
    void Count(int n);
    void Volume(float v);
    void Say(const std::string& s);
    void PlayClosed();
    void DisableAnimator();
    static void methods(MethodTable& m);
};

// Offers only Opened: a second receiver on the same object.
class AnimSecondProbe : public Behaviour {
public:
    int opened = 0;
    void Opened() { ++opened; }
    static void methods(MethodTable& m) { m.add("Opened", &AnimSecondProbe::Opened); }
};

class AnimButton : public Component {
public:
    Event onPress;
    void fields(FieldVisitor& f) override { f("onPress", onPress); }
};

class HandsOnWheel : public Behaviour, public AnimatorIKListener {
public:
    Ref<Transform> leftHand, rightHand;
    int passes = 0;
    void OnAnimatorIK(int layerIndex) override;
};

void registerAnimTestComponents();

}  // namespace cb::test
