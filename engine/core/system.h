#pragma once
// A facility plugged into the frame loop (physics, audio, UI input, drawing).
// The core calls these hooks at fixed points of Engine::tick.
namespace cb {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void afterInput() {}            // pointer events reach the UI here
    virtual void fixedStep(float) {}        // one physics step, with its contact hooks
    virtual void afterLateUpdate() {}       // audio mixing, camera bookkeeping
    virtual void draw() {}
    virtual void endOfFrame() {}
};

}  // namespace cb
