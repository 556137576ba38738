#pragma once
// On every traffic vehicle and pedestrian: switches its member off when it is
// far from the player and no camera sees it, and gives its place back to the
// counters. Tests twice a second.
#include "engine/core/engine.h"

namespace cb {

class Renderer;
class AIContoller;

class DestroyTrafficObject : public Behaviour {
public:
    Ref<GameObject> myRoot;
    Ref<Renderer> myBody;
    bool human = false;
    bool vehicle = false;
    bool doDebug = false;

    void fields(FieldVisitor& f) override;
    void Update() override;

private:
    float recheckWaitTime = 0.5f;
    float waitTime = 0;
};

}  // namespace cb
