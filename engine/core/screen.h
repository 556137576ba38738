#pragma once
// The size of the screen (the window) in pixels: what the UI lays out for and
// cameras project onto. 1280 × 720, the reference resolution, until the window
// says otherwise.
#include "engine/core/math.h"

namespace cb {

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static Vec2 size();
    // The window calls this at start and on every resize. Sizes below one
    // pixel are refused (logged) and the old size stays.
    static bool setSize(int width, int height);
};

}  // namespace cb
