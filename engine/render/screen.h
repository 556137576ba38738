#pragma once
// The size of the screen (window) in pixels that cameras project onto;
// 1280×720 until the window says otherwise.
namespace cb {

class Screen {
public:
    static int width();
    static int height();
    // Ignored with a logged error unless both are positive.
    static void setSize(int width, int height);
};

}  // namespace cb
