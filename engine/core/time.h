#pragma once
// Game time. Scaled time stops at time scale 0; unscaled time never does.
// Nothing here reads the wall clock: the frame time is given to Engine::tick.
#include <cstdint>

namespace cb {

struct TimeState {
    double time = 0;            // scaled seconds since start
    double unscaledTime = 0;
    float deltaTime = 0;        // scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long frame runs at most this much physics
    std::uint64_t frameCount = 0;
    double fixedTime = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float time();
    static double timeExact();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float timeScale();
    static void setTimeScale(float s);
    static float fixedDeltaTime();
    static std::uint64_t frameCount();
};

}  // namespace cb
