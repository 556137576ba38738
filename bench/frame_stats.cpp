/*
 * Times a callback frame by frame and boils the samples down to a median, a 99th percentile and an
 * average allocation count, which `report` prints as one line.
 */
#include "bench/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/alloc_counter.h"

namespace cb::bench {

FrameStats measure(int frames, int warmup, const std::function<void()>& frame) {
    for (int i = 0; i < warmup; ++i) frame();
    // Sized ahead, so storing a sample never allocates during the run.
    std::vector<double> us(static_cast<std::size_t>(frames));
    const std::uint64_t before = allocationCount();
    std::uint64_t inFrames = 0;
    for (int i = 0; i < frames; ++i) {
        const std::uint64_t a0 = allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        // The counter is read outside the two clock readings, so counting adds nothing to the
        // time.
        inFrames += allocationCount() - a0;
        us[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
    }
    (void)before;
    std::sort(us.begin(), us.end());
    FrameStats s;
    // Needs at least one frame. With 600 sorted samples the median is index 300 and the 99th
    // percentile index 594.
    s.medianUs = us[us.size() / 2];
    s.p99Us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    s.allocsPerFrame = static_cast<double>(inFrames) / frames;
    return s;
}

void report(const std::string& name, const FrameStats& s) {
    std::printf("%s median_us=%.1f p99_us=%.1f allocs_per_frame=%.2f\n", name.c_str(), s.medianUs, s.p99Us,
                s.allocsPerFrame);
    std::fflush(stdout);
}

}  // namespace cb::bench
