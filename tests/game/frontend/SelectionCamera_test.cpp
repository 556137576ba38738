// The showroom camera glides after the bus on show at a fixed angle.
#include <gtest/gtest.h>

#include "game/frontend/SelectionCamera.h"
#include "game/frontend/VehicleSelection.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace cb::test {

using SelectionCameraTest = FrontendTest;

TEST_F(SelectionCameraTest, TheCameraClosesAShareOfTheGapEachFrameAndKeepsItsAngle) {
    load("showroom_Panel");
    auto* vs = find<VehicleSelection>("Canvas/VehicleSelectionPanel");
    Transform* cam = object("SelectionCamera")->transform();
    object("Canvas/VehicleSelectionPanel")->setActive(true);
    const Vec3 start = cam->position();
    const Vec3 target = object("Showroom/Turntable/Bus0")->transform()->position() + Vec3(0, 3, -9);
    frames(1);
    const Vec3 expected = start + (target - start) * (5.0f / 60.0f);
    EXPECT_NEAR(glm::distance(cam->position(), expected), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::angle(cam->rotation() * glm::inverse(Quat(Vec3(0.2f, 0, 0)))), 0.0f, 1e-4f);
    frames(1, 0.5f);  // a long frame lands on the bus, never past it
    EXPECT_NEAR(glm::distance(cam->position(), target), 0.0f, 1e-4f);

    // Bus 3 stands elsewhere in a real showroom; the camera goes after it.
    object("Showroom/Turntable/Bus3")->transform()->setLocalPosition(Vec3(6, 0, 0));
    for (int i = 0; i < 3; ++i) vs->Next();
    seconds(3);
    const Vec3 bus3 = object("Showroom/Turntable/Bus3")->transform()->position() + Vec3(0, 3, -9);
    EXPECT_LT(glm::distance(cam->position(), bus3), 0.5f);
}

}  // namespace cb::test
