// The chase camera: behind and above a driving bus, swinging round after it,
// and leaving the camera alone while disabled or without a bus.
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "packages/vehicle/chase_camera.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace cb::test {
namespace {

// tests/data/scenes/vehicle_flat.json: flat ground and a Camera with a
// ChaseCamera (no target) at (0, 10, -30).
class ChaseCameraTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        loadScene("vehicle_flat");
        camera = object("Camera").getComponent<ChaseCamera>();
        cam = camera->transform();
    }
    // Where the camera is, seen from the bus: along its heading (negative is
    // behind), and above its origin.
    void expectBehindAndAbove(const VehicleController& bus, const char* when) {
        SCOPED_TRACE(when);
        const Transform* t = bus.transform();
        const Vec3 offset = cam->position() - t->position();
        const Vec3 heading = glm::normalize(Vec3(t->forward().x, 0, t->forward().z));
        EXPECT_NEAR(glm::dot(offset, heading), -camera->distance, 2.5f);
        EXPECT_NEAR(offset.y, camera->height, 1.0f);
        EXPECT_LT(std::abs(glm::dot(offset, glm::cross(kUp, heading))), 3.0f);  // not off to one side
        const Vec3 look = glm::normalize(t->position() + Vec3(0, camera->lookAtHeight, 0) - cam->position());
        EXPECT_GT(glm::dot(cam->forward(), look), 0.999f);
    }
    void drive(VehicleController& bus, float steering, float s) {
        for (int f = 0; f < static_cast<int>(s * 60); ++f) {
            bus.controls = VehicleControls{bus.speed() < 8 ? 1.0f : 0.0f, 0, 0, steering};
            frames(1);
        }
    }

    ChaseCamera* camera = nullptr;
    Transform* cam = nullptr;
};

TEST_F(ChaseCameraTest, FollowsBehindAndAboveADrivingBusAndSwingsRoundWhenItTurns) {
    VehicleController* bus = spawnBus(Vec3(20, 0.2f, 0), eulerDegrees(Vec3(0, 90, 0)));  // facing +x
    camera->target = bus;
    drive(*bus, 0, 6);
    expectBehindAndAbove(*bus, "driving straight");

    // A right turn of at least a quarter circle, then straight on again.
    const Vec3 before = bus->transform()->forward();
    for (int f = 0; f < 60 * 20 && glm::dot(bus->transform()->forward(), before) > 0; ++f) drive(*bus, 1, 1 / 60.0f);
    ASSERT_LE(glm::dot(bus->transform()->forward(), before), 0.0f);
    drive(*bus, 0, 5);
    expectBehindAndAbove(*bus, "after the turn");
}

TEST_F(ChaseCameraTest, StopsFollowingWhileDisabledAndTakesOverFromWhereTheGamePutTheCamera) {
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    camera->target = bus;
    drive(*bus, 0, 3);
    camera->setEnabled(false);
    // A scene camera shot: the game places the camera itself.
    const Vec3 shot(40, 15, 60);
    cam->setPosition(shot);
    cam->lookAt(Vec3(0));
    const Quat shotRotation = cam->rotation();
    drive(*bus, 0, 3);
    EXPECT_EQ(cam->position(), shot);
    EXPECT_EQ(cam->rotation(), shotRotation);

    camera->setEnabled(true);
    frames(1);
    const float firstFrame = glm::length(cam->position() - shot);
    drive(*bus, 0, 4);
    expectBehindAndAbove(*bus, "enabled again");
    // It eased back rather than jumping.
    EXPECT_GT(firstFrame, 0.01f);
    EXPECT_LT(firstFrame, 0.15f * glm::length(cam->position() - shot));
}

TEST_F(ChaseCameraTest, WithoutABusTheCameraStaysWhereItIs) {
    const Vec3 start = cam->position();
    frames(10);
    EXPECT_EQ(cam->position(), start);
    VehicleController* bus = spawnBus(Vec3(0, 0.2f, 0));
    camera->target = bus;
    frames(2);
    destroy(bus->gameObject());
    frames(1);
    const Vec3 left = cam->position();
    frames(10);
    EXPECT_FALSE(camera->target);
    EXPECT_EQ(cam->position(), left);
}

}  // namespace
}  // namespace cb::test
