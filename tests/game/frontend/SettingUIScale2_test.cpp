// The element grows or shrinks by the marker's quadrant about the reference,
// and the layout conversions are the identity on the reference screen.
#include <gtest/gtest.h>

#include "game/frontend/AppController_Veldra.h"
#include "game/frontend/SettingUIScale2.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

// Type 0 grows only when the marker is above and to the right of the reference, type 1 only when
// it is below and to the left; the other quadrants shrink. A marker level with the reference on
// either axis gives 0, as (0, 1) and (1, 0) show.
TEST(SettingUIScale2, TheQuadrantDecides) {
    struct Case {
        Vec3 p;
        int type0, type1;
    };
    const Vec3 r{0, 0, 0};
    const Case cases[] = {{{1, 1, 0}, 1, -1},  {{1, -1, 0}, -1, -1}, {{-1, 1, 0}, -1, -1},
                          {{-1, -1, 0}, -1, 1}, {{0, 1, 0}, 0, 0},    {{1, 0, 0}, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SettingUIScale2::Direction(c.p, r, 0), c.type0) << c.p.x << "," << c.p.y;
        EXPECT_EQ(SettingUIScale2::Direction(c.p, r, 1), c.type1) << c.p.x << "," << c.p.y;
    }
}

using SettingUIScale2Scene = GameTest;

TEST_F(SettingUIScale2Scene, ItLogsWhenDisabledAndStepsWhenEnabled) {
    // The marker at (2, 2) is up and to the right of the reference at (0, 0), the quadrant where
    // type 0 grows.
    scene(R"({"objects": [{"name": "Ref", "position": [0, 0, 0]},
      {"name": "Element", "children": [{"name": "Marker", "position": [2, 2, 0],
        "components": [{"type": "SettingUIScale2", "debugMode": true, "objectToScale": {"ref": "Element"},
                        "referenceObjectTransform": {"ref": "Ref", "component": "Transform"}}]}]}]})");
    frames(3);
    // With _enabled still off, debugMode logs at least once a frame while the element keeps its
    // scale of 1.
    EXPECT_GE(Log::count("SettingUIScale: marker at", LogLevel::Error), 3u);
    EXPECT_FLOAT_EQ(engine().findByPath("Element")->transform()->localScale().x, 1.0f);
    find<SettingUIScale2>("Element/Marker")->_enabled = true;
    frames(1);
    EXPECT_GT(engine().findByPath("Element")->transform()->localScale().x, 1.0f);
}

using AppControllerVeldra = GameTest;

// No screen size is set here, so the test relies on the fixture's screen being the reference one.
TEST_F(AppControllerVeldra, OnTheReferenceScreenSizesStayTheSame) {
    EXPECT_NEAR(AppController_Veldra::getMWidth(300), 300, 1e-3);
    EXPECT_NEAR(AppController_Veldra::getRWidth(300), 300, 1e-3);
    EXPECT_NEAR(AppController_Veldra::getMHeight(200), 200, 1e-3);
    EXPECT_NEAR(AppController_Veldra::getRHeight(200), 200, 1e-3);
}

}  // namespace cb::test
