/*
 * Checks the camera's geometry and how the main camera is chosen. The view tests place a camera,
 * then ask whether boxes lie in its frustum or where points fall on the screen, and a round trip
 * from screen to ray and back ties the two directions together. They count on the 1280 x 720
 * screen each test starts with. Other tests load scenes with bad lens values and expect the load
 * to fail, and the last one follows the camera list as cameras are switched off, retagged, copied
 * and destroyed.
 */
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {
namespace {

// One tolerance covers all three axes. For screen points x and y are pixels while z is a distance,
// so a tolerance chosen for pixels applies to depth too.
void expectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

using CameraTest = RenderTest;

// Default lens (60° vertical, 16:9): at distance z the view reaches
// ±0.577·z vertically and ±1.026·z horizontally.
TEST_F(CameraTest, FrustumTestAgainstBoxesAroundTheView) {
    struct Case {
        const char* label;
        Vec3 camPos, camEuler, center, size;
        bool inside;
    };
    // A box counts as inside when any part of it reaches into the view. At z = 10 the right edge
    // is at 10.26: the box centred at 10.66 starts at 10.16 and is seen. The one centred 5 m
    // behind is 12 long, so it reaches to z = 1.
    const Case cases[] = {
        {"ahead", {}, {}, {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {}, {}, {0, 0, -10}, {1, 1, 1}, false},
        {"past the left edge", {}, {}, {-12, 0, 10}, {1, 1, 1}, false},
        {"straddling the right edge", {}, {}, {10.66f, 0, 10}, {1, 1, 1}, true},
        {"above the top edge", {}, {}, {0, 7, 10}, {1, 1, 1}, false},
        {"just inside the bottom edge", {}, {}, {0, -5.5f, 10}, {1, 1, 1}, true},
        {"beyond the far plane", {}, {}, {0, 0, 101}, {1, 1, 1}, false},
        {"straddling the far plane", {}, {}, {0, 0, 100.2f}, {1, 1, 1}, true},
        {"between the eye and the near plane", {}, {}, {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
        {"straddling the near plane", {}, {}, {0, 0, 0.3f}, {0.2f, 0.2f, 0.2f}, true},
        {"around the camera", {}, {}, {0, 0, 0}, {10, 10, 10}, true},
        {"behind but reaching into view", {}, {}, {0, 0, -5}, {1, 1, 12}, true},
        {"turned right, box to the right", {}, {0, 90, 0}, {10, 0, 0}, {1, 1, 1}, true},
        {"turned right, box ahead of world z", {}, {0, 90, 0}, {0, 0, 10}, {1, 1, 1}, false},
        {"looking down, box below", {0, 20, 0}, {90, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
        {"looking down, box level with it", {0, 20, 0}, {90, 0, 0}, {0, 20, 10}, {1, 1, 1}, false},
        {"moved away, box at the old place", {100, 0, 0}, {}, {0, 0, 10}, {1, 1, 1}, false},
        {"moved away, box ahead of it", {100, 0, 0}, {}, {100, 0, 10}, {1, 1, 1}, true},
    };
    Camera* cam = makeCamera("cam");
    // The cases around the far plane count on this value: a box at 101 starts at 100.5 and is out,
    // one at 100.2 starts at 99.7 and is in.
    cam->farClipPlane = 100;
    for (const Case& c : cases) {
        // One camera serves every case, so both position and angles are written each time and
        // nothing carries over from the case before.
        cam->transform()->setPosition(c.camPos);
        cam->transform()->setEulerAngles(c.camEuler);
        EXPECT_EQ(cam->isInFrustum(Bounds{c.center, c.size}), c.inside) << c.label;
    }
}

TEST_F(CameraTest, AspectFollowsTheScreenSize) {
    Camera* cam = makeCamera("cam");
    // The box starts at x = 7.5. At 16:9 the view is 10.26 wide to each side at this depth, so it
    // is seen; on a square screen that shrinks to 5.77 and it is not.
    const Bounds offToTheSide{{8, 0, 10}, {1, 1, 1}};
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(cam->isInFrustum(offToTheSide));
    Screen::setSize(720, 720);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    EXPECT_FALSE(cam->isInFrustum(offToTheSide));

    Screen::setSize(0, 500);  // refused: the view must not collapse
    EXPECT_TRUE(Log::contains("screen size 0 x 500 refused", LogLevel::Error));
    // The refused call changes neither side, although the height of 500 would have been valid
    // alone.
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 720);
}

TEST_F(CameraTest, WorldToScreenPointMapsTheViewEdgesToTheScreenEdges) {
    Camera* cam = makeCamera("cam");
    // Half of the 60° lens gives the view's half height at distance 10, about 5.77; the screen's
    // shape widens that to about 10.26 sideways.
    const float up = 10 * std::tan(glm::radians(30.0f));
    const float side = up * 1280.0f / 720.0f;
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {640, 360, 10}, 1e-3f, "centre");
    expectNear(cam->worldToScreenPoint({0, up, 10}), {640, 720, 10}, 1e-2f, "top edge");
    // Screen y grows upwards from the bottom, so the lower edge is 0 and the top edge 720. The
    // third value is the distance in front of the camera.
    expectNear(cam->worldToScreenPoint({side, -up, 10}), {1280, 0, 10}, 1e-2f, "bottom right corner");
    // The sign of z is how a caller can tell a point behind the camera from one in view.
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ScreenRaysPassThroughThePointsThatProjectThere) {
    for (bool ortho : {false, true}) {
        // The camera stands off the origin and is turned about two axes, so a mix-up of world and
        // camera space would show.
        Camera* cam = makeCamera(ortho ? "ortho" : "persp", {3, 4, -5}, {20, 35, 0});
        cam->orthographic = ortho;
        const Ray centre = cam->screenPointToRay(Vec2(640, 360));
        expectNear(centre.direction, cam->transform()->forward(), 1e-4f, "centre ray looks forward");
        expectNear(centre.origin, cam->transform()->position() + cam->transform()->forward() * 0.3f, 1e-4f,
                   "centre ray starts on the near plane");
        // Two opposite corners and two uneven points. The centre alone would not show a flipped or
        // swapped axis.
        for (Vec2 s : {Vec2(0, 0), Vec2(1280, 720), Vec2(100, 650), Vec2(1000, 20)}) {
            const Ray r = cam->screenPointToRay(s);
            EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
            for (float d : {1.0f, 50.0f, 400.0f}) {
                // Any point along the ray must project back to the pixel it came from, near or
                // far.
                const Vec3 back = cam->worldToScreenPoint(r.getPoint(d));
                EXPECT_NEAR(back.x, s.x, 0.05f) << (ortho ? "ortho " : "persp ") << s.x << "," << s.y << " at " << d;
                EXPECT_NEAR(back.y, s.y, 0.05f) << (ortho ? "ortho " : "persp ") << s.x << "," << s.y << " at " << d;
            }
        }
    }
}

TEST_F(CameraTest, OrthographicViewIsABoxOfItsSize) {
    Camera* cam = makeCamera("map", {0, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 5;  // half-height 5, half-width 8.89
    // Distance does not change the size of this view, so at z = 500 the limit is still 5 and the
    // box from 3.5 to 4.5 is inside.
    EXPECT_TRUE(cam->isInFrustum({{0, 4, 500}, {1, 1, 1}}));
    EXPECT_FALSE(cam->isInFrustum({{0, 6, 50}, {1, 1, 1}}));
    // This box starts at 8.5, within the half width of 8.89; the next one starts at 9.5 and is
    // out.
    EXPECT_TRUE(cam->isInFrustum({{9, 0, 50}, {1, 1, 1}}));
    EXPECT_FALSE(cam->isInFrustum({{10, 0, 50}, {1, 1, 1}}));
    expectNear(cam->worldToScreenPoint({5.0f * 1280 / 720, 5, 10}), {1280, 720, 10}, 1e-2f, "top right corner");
}

// Each bad lens must make the load return null and name the object, the component and the field at
// fault.
TEST_F(CameraTest, LensDataOutOfRangeStopsTheLoad) {
    struct Case { const char* fields; const char* message; };
    const Case cases[] = {
        {R"("fieldOfView": 0)", "field 'fieldOfView': must be between 1 and 179, got 0"},
        {R"("fieldOfView": 180)", "field 'fieldOfView': must be between 1 and 179, got 180"},
        {R"("nearClipPlane": 0)", "field 'nearClipPlane': a perspective camera needs a near plane above 0"},
        {R"("farClipPlane": -5)", "field 'farClipPlane': must lie beyond nearClipPlane"},
        {R"("orthographic": true, "orthographicSize": 0)", "field 'orthographicSize': must be above 0, got 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto doc = nlohmann::json::parse(cat(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", )",
                                                   c.fields, "}]}]}"));
        EXPECT_EQ(engine().loadSceneFromJson(doc, "bad_lens", LoadSceneMode::Additive, error), nullptr) << c.fields;
        EXPECT_NE(error.find(cat("object 'Cam': component 'Camera': ", c.message)), std::string::npos) << error;
    }
    // An orthographic camera may put its near plane at or behind itself.
    std::string error;
    EXPECT_NE(engine().loadSceneFromJson(
                  nlohmann::json::parse(R"({"objects": [{"name": "Cam", "components": [
                      {"type": "Camera", "orthographic": true, "nearClipPlane": -10, "farClipPlane": 10}]}]})"),
                  "ortho", LoadSceneMode::Additive, error),
              nullptr)
        << error;
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    Camera* plain = makeCamera("plain");
    Camera* a = makeCamera("a", {}, {}, "MainCamera");
    EXPECT_EQ(Camera::main(), a) << "the first tagged one, not the first one";
    Camera* b = makeCamera("b", {}, {}, "MainCamera");
    // The list holds untagged cameras too, in the order they were switched on.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain, a, b}));

    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->setEnabled(true);
    EXPECT_EQ(Camera::main(), b) << "a re-enabled camera comes after those already on";
    b->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(), a);
    // Switching a off and on moved it behind b, but with b's object inactive, b drops out and the
    // order is plain, a again.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain, a}));

    a->gameObject()->tag = "Untagged";  // the tag is read when asked
    EXPECT_EQ(Camera::main(), nullptr);
    plain->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), plain);

    // A copy is a camera of its own; a destroyed one leaves the list.
    GameObject* copy = instantiate(*plain->gameObject());
    Camera* copyCam = copy->getComponent<Camera>();
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain, a, copyCam}));
    destroy(plain->gameObject());
    // The check on the list comes after a frame has run, so that the destruction has been carried
    // out.
    frames(1);
    // Camera a comes earlier in the list but lost its tag above, so the copy is chosen.
    EXPECT_EQ(Camera::main(), copyCam);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, copyCam}));
}

}  // namespace cb::test
