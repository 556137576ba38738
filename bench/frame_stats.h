#pragma once
// Times a repeated frame and prints "<case> median_us=<n> p99_us=<n> allocs_per_frame=<n>".
#include <functional>
#include <string>

namespace cb::bench {

struct FrameStats {
    double medianUs = 0;
    double p99Us = 0;
    double allocsPerFrame = 0;
};

// Runs `frame` for `warmup` frames unmeasured, then `frames` measured ones.
FrameStats measure(int frames, int warmup, const std::function<void()>& frame);
void report(const std::string& name, const FrameStats& s);

}  // namespace cb::bench
