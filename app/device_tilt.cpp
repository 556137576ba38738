#include "app/device_tilt.h"

#include <SDL2/SDL_sensor.h>

namespace cb {

Vec3 screenTilt(const float reading[3], SDL_DisplayOrientation screen) {
    const float x = reading[0], y = reading[1], z = reading[2];
    // The reading in the screen's axes (right, up, towards the player).
    Vec3 s;
    switch (screen) {
        case SDL_ORIENTATION_PORTRAIT: s = Vec3(x, y, z); break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: s = Vec3(-x, -y, z); break;
        case SDL_ORIENTATION_LANDSCAPE: s = Vec3(-y, x, z); break;  // the device's right side up
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        case SDL_ORIENTATION_UNKNOWN:
        default: s = Vec3(y, -x, z); break;  // its left side up
    }
    // SDL's reading points up, away from the earth; the game's tilt points down.
    return -s / SDL_STANDARD_GRAVITY;
}

}  // namespace cb
