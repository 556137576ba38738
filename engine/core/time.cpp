// Time: the running engine's clock, as game code reads it.
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace cb {

// Narrowing to float loses fine steps as the clock grows; timeExact() keeps them.
float Time::time() { return static_cast<float>(Engine::current().time().time); }
double Time::timeExact() { return Engine::current().time().time; }
float Time::deltaTime() {
    const TimeState& t = Engine::current().time();
    // Code running inside a fixed step gets that step's length, 0.02 by default, so the same
    // movement code works in both kinds of update.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(Engine::current().time().unscaledTime); }
float Time::timeScale() { return Engine::current().time().timeScale; }
// A negative scale is stored as 0, which pauses scaled time.
void Time::setTimeScale(float s) { Engine::current().time().timeScale = s < 0 ? 0 : s; }
float Time::fixedDeltaTime() { return Engine::current().time().fixedDeltaTime; }
std::uint64_t Time::frameCount() { return Engine::current().time().frameCount; }

}  // namespace cb
