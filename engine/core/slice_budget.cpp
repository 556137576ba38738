/*
 * Limits a slice of work by step count, by a steady-clock deadline, or not at all.
 */
#include "engine/core/slice_budget.h"

#include <cstdint>

namespace cb {

SliceBudget SliceBudget::unlimited() { return steps(SIZE_MAX); }

SliceBudget SliceBudget::steps(std::size_t n) {
    SliceBudget b;
    b.limit_ = n;
    return b;
}

SliceBudget SliceBudget::millis(double ms) {
    SliceBudget b;
    b.limit_ = SIZE_MAX;
    b.timed_ = true;
    b.deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    return b;
}

bool SliceBudget::take() {
    // The taken_ test lets one step through even for steps(0) or a deadline already past.
    if (taken_ > 0 && (taken_ >= limit_ || (timed_ && Clock::now() >= deadline_))) return false;
    ++taken_;
    return true;
}

}  // namespace cb
