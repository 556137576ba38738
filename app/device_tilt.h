#pragma once
// The accelerometer's reading turned into the game's tilt. SDL reports the
// device's acceleration in m/s² along its own portrait axes (x right, y to the
// top, z out of the screen), pointing away from the earth at rest, whichever
// way the screen is turned. The game reads tilt in the axes of the screen as
// the player sees it, in units of gravity and pointing towards the earth: the
// screen's x grows as the player turns the device clockwise, like a wheel.
#include <SDL2/SDL_video.h>

#include "engine/core/math.h"

namespace cb {

// `reading` is SDL's {x, y, z}; `screen` the display's current orientation.
// Unknown counts as the landscape with the left side up, the first the game
// allows on a phone.
Vec3 screenTilt(const float reading[3], SDL_DisplayOrientation screen);

}  // namespace cb
