#pragma once
// How much of a long job (building a scene) one frame may do: a fixed number
// of steps, or steps until a deadline. The clock is read only to bound the
// frame's stall; no game logic depends on it.
#include <chrono>
#include <cstddef>

namespace cb {

class SliceBudget {
public:
    static SliceBudget unlimited();
    static SliceBudget steps(std::size_t n);
    static SliceBudget millis(double ms);

    // Whether one more step fits, counting it. The first step of a slice
    // always fits, so every job moves on each frame however slow a step is.
    bool take();
    std::size_t taken() const { return taken_; }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t limit_ = 0;
    std::size_t taken_ = 0;
    bool timed_ = false;
    Clock::time_point deadline_{};
};

}  // namespace cb
