// The accelerometer's reading, in the device's own axes, becomes the game's
// tilt in the axes of the screen as the player holds it, and then steering:
// turning the device clockwise like a wheel steers right in either landscape.
#include <gtest/gtest.h>

#include "app/device_tilt.h"
#include "packages/vehicle/vehicle_input.h"

namespace cb {
namespace {

constexpr float g = 9.80665f;

TEST(DeviceTiltTest, EachScreenTurnReadsGravityInTheScreensAxes) {
    struct Case {
        const char* pose;
        SDL_DisplayOrientation screen;
        float reading[3];  // m/s², pointing away from the earth, in the device's portrait axes
        Vec3 tilt;         // in g, towards the earth: x right, y up the screen, z towards the player
    };
    const float c30 = 0.8660254f * g, s30 = 0.5f * g;
    const Case cases[] = {
        {"landscape (right side up), upright", SDL_ORIENTATION_LANDSCAPE, {g, 0, 0}, {0, -1, 0}},
        {"landscape, turned 30° clockwise", SDL_ORIENTATION_LANDSCAPE, {c30, s30, 0}, {0.5f, -0.8660254f, 0}},
        {"landscape, turned 30° anticlockwise", SDL_ORIENTATION_LANDSCAPE, {c30, -s30, 0}, {-0.5f, -0.8660254f, 0}},
        {"landscape flipped (left side up), upright", SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-g, 0, 0}, {0, -1, 0}},
        {"landscape flipped, turned 30° clockwise", SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-c30, -s30, 0}, {0.5f, -0.8660254f, 0}},
        {"portrait, turned 30° clockwise", SDL_ORIENTATION_PORTRAIT, {-s30, c30, 0}, {0.5f, -0.8660254f, 0}},
        {"portrait upside down, turned 30° clockwise", SDL_ORIENTATION_PORTRAIT_FLIPPED, {s30, -c30, 0}, {0.5f, -0.8660254f, 0}},
        {"lying face up", SDL_ORIENTATION_LANDSCAPE, {0, 0, g}, {0, 0, -1}},
        {"unknown screen: as landscape flipped", SDL_ORIENTATION_UNKNOWN, {-c30, -s30, 0}, {0.5f, -0.8660254f, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 t = screenTilt(c.reading, c.screen);
        EXPECT_NEAR(t.x, c.tilt.x, 1e-5f) << c.pose;
        EXPECT_NEAR(t.y, c.tilt.y, 1e-5f) << c.pose;
        EXPECT_NEAR(t.z, c.tilt.z, 1e-5f) << c.pose;
    }
}

TEST(DeviceTiltTest, TurningTheDeviceSteersTheSameWayInEitherLandscape) {
    // The game's tuning: dead zone 0.05 g, full lock at 0.4 g sideways.
    auto steer = [](SDL_DisplayOrientation screen, float clockwiseDegrees) {
        const float a = glm::radians(clockwiseDegrees);
        // The device's x axis points up (right side up) or down (left side up)
        // before it is turned; its y axis is a quarter turn anticlockwise from x.
        const float sign = screen == SDL_ORIENTATION_LANDSCAPE ? 1.0f : -1.0f;
        const Vec2 xAxis = sign * Vec2(std::sin(a), std::cos(a));
        const Vec2 yAxis(-xAxis.y, xAxis.x);
        const float reading[3] = {g * xAxis.y, g * yAxis.y, 0};  // "up" along each axis
        return tiltSteering(screenTilt(reading, screen).x, 0.05f, 2.5f);
    };
    struct Case {
        float degrees;
        float steering;
    };
    const Case cases[] = {{0, 0},   {2, 0},          {-2, 0},          {5, 0.0979f},
                          {-10, -0.3254f}, {20, 0.7685f}, {30, 1}, {-45, -1}, {90, 1}};
    for (SDL_DisplayOrientation screen : {SDL_ORIENTATION_LANDSCAPE, SDL_ORIENTATION_LANDSCAPE_FLIPPED})
        for (const Case& c : cases)
            EXPECT_NEAR(steer(screen, c.degrees), c.steering, 1e-3f) << c.degrees << "° on screen " << screen;
    EXPECT_EQ(tiltSteering(std::nanf(""), 0.05f, 2.5f), 0) << "a broken reading steers straight";
}

}  // namespace
}  // namespace cb
