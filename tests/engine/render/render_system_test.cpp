/*
 * Moves, masks and switches renderers and cameras, steps the engine with frames(), and then reads
 * the visibility flag each renderer holds. A changed transform, mask or camera shows only after
 * the next frame, so a frames() call stands between such a change and its check. Switching off a
 * renderer or its object is different and clears the flag at once. World bounds are read directly,
 * with no frame in between. An unrotated camera looks along +z, so a box at z = 10 is in front of
 * it and one at z = -10 behind.
 */
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {
namespace {

// Swings its camera round in LateUpdate, the way a chase camera follows the bus.
class LateTurner : public Behaviour {
public:
    // Set by the test between frames and applied in the next LateUpdate.
    Vec3 euler{0, 0, 0};
    void LateUpdate() override { transform()->setEulerAngles(euler); }
};

}  // namespace

using VisibilityTest = RenderTest;

TEST_F(VisibilityTest, FollowsMovingObjectsAndCameras) {
    Camera* cam = makeCamera("cam");
    MeshRenderer* box = makeBox("box", {0, 0, 10});
    EXPECT_FALSE(box->isVisible()) << "nothing has been seen before the first frame";
    frames(1);
    EXPECT_TRUE(box->isVisible());

    box->transform()->setPosition({0, 0, -10});
    frames(1);
    EXPECT_FALSE(box->isVisible());

    // Half a turn makes the camera face -z, where the box now stands at -10.
    cam->transform()->setEulerAngles({0, 180, 0});
    frames(1);
    EXPECT_TRUE(box->isVisible());

    // A parent carries its children's bounds along.
    GameObject* holder = engine().createObject("holder");
    box->transform()->setParent(holder->transform());
    // The box's own offset of -10 plus the holder's 50 puts it at z = 40, behind the camera that
    // now faces -z. Only the parent moved, so bounds kept from the last frame would still count as
    // seen.
    holder->transform()->setPosition({0, 0, 50});
    frames(1);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(VisibilityTest, SwitchingThingsOffClearsIt) {
    Camera* cam = makeCamera("cam");
    MeshRenderer* box = makeBox("box", {0, 0, 10});
    frames(1);
    ASSERT_TRUE(box->isVisible());

    box->gameObject()->setActive(false);
    EXPECT_FALSE(box->isVisible()) << "cleared at once, not at the next pass";
    frames(2);
    EXPECT_FALSE(box->isVisible());
    box->gameObject()->setActive(true);
    frames(1);
    EXPECT_TRUE(box->isVisible());

    box->setEnabled(false);
    EXPECT_FALSE(box->isVisible());
    box->setEnabled(true);
    frames(1);
    // Asserted, because the camera checks below mean nothing unless the box is seen to begin with.
    ASSERT_TRUE(box->isVisible());

    cam->setEnabled(false);
    frames(1);
    EXPECT_FALSE(box->isVisible()) << "a disabled camera sees nothing";
    cam->setEnabled(true);
    frames(1);
    EXPECT_TRUE(box->isVisible());

    cam->gameObject()->setActive(false);
    frames(1);
    EXPECT_FALSE(box->isVisible()) << "nor does one on an inactive object";
    // Stands at z = 30 and looks back along -z, so the box at 10 is 20 units ahead. The first
    // camera is still inactive, so only this one can make the box visible.
    Camera* other = makeCamera("other", {0, 0, 30}, {0, 180, 0});
    frames(1);
    EXPECT_TRUE(box->isVisible()) << "any enabled camera counts";
    destroy(other->gameObject());
    frames(2);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(VisibilityTest, NoCameraMeansNothingIsSeen) {
    // The box reaches around the origin, so its position cannot be the reason that it stays
    // unseen.
    MeshRenderer* box = makeBox("box", {0, 0, 0}, {100, 100, 100});
    frames(3);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(VisibilityTest, CullingMaskLimitsWhatACameraSees) {
    Camera* cam = makeCamera("cam");
    MeshRenderer* box = makeBox("box", {0, 0, 10});
    box->gameObject()->layer = 3;
    // Layers are bits: layer 3 is 1 << 3 = 8, and the complement leaves every layer but that one.
    cam->cullingMask = ~(1 << 3);
    frames(1);
    EXPECT_FALSE(box->isVisible());
    cam->cullingMask = 1 << 3;
    frames(1);
    EXPECT_TRUE(box->isVisible());
}

TEST_F(VisibilityTest, ComputedAfterLateUpdateMovesTheCamera) {
    Camera* cam = makeCamera("cam");
    auto* turner = cam->gameObject()->addComponent<LateTurner>();
    MeshRenderer* box = makeBox("box", {10, 0, 0});
    // A quarter turn faces the camera along +x, towards the box. If visibility were computed
    // before LateUpdate, this frame would still use the unturned camera and miss the box, and the
    // next one would still see it after the camera had turned away.
    turner->euler = {0, 90, 0};
    frames(1);
    EXPECT_TRUE(box->isVisible());
    turner->euler = {0, -90, 0};
    frames(1);
    EXPECT_FALSE(box->isVisible());
}

// The traffic pool switches members on and off constantly; every member must
// keep being judged on its own, whatever order they drop out in.
TEST_F(VisibilityTest, PoolMembersSwitchedOnAndOffAreEachJudged) {
    makeCamera("cam");
    std::vector<MeshRenderer*> pool;
    // The cars stand in line at z = 10 to 15, and all of them count as seen: one renderer in front
    // of another does not hide it.
    for (int i = 0; i < 6; ++i) pool.push_back(makeBox("car" + std::to_string(i), {0, 0, 10.0f + i}));
    frames(1);
    for (MeshRenderer* r : pool) EXPECT_TRUE(r->isVisible());

    // Takes one from the middle, then the first, then the last through its component instead of
    // its object, so that removal is tried at both ends and inside the list.
    pool[2]->gameObject()->setActive(false);
    pool[0]->gameObject()->setActive(false);
    pool[5]->setEnabled(false);
    // These two stay switched on but go behind the camera, so they must be judged unseen rather
    // than skipped. That leaves car 4 as the only visible one.
    for (int i : {1, 3}) pool[i]->transform()->setPosition({0, 0, -10});
    frames(1);
    const bool expected[] = {false, false, false, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pool[i]->isVisible(), expected[i]) << "car" << i;

    // Some members are already active and enabled here. Switching them on again must not register
    // them twice, which the count of 6 below checks.
    for (MeshRenderer* r : pool) {
        r->gameObject()->setActive(true);
        r->setEnabled(true);
        r->transform()->setPosition({0, 0, 20});
    }
    frames(1);
    for (MeshRenderer* r : pool) EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(RenderSystem::find()->rendererCount(), 6u);

    // A copy of a seen member starts unseen and is judged on its own.
    GameObject* copy = instantiate(*pool[0]->gameObject(), Vec3(0, 0, -20), Quat(1, 0, 0, 0));
    auto* copyRenderer = copy->getComponent<MeshRenderer>();
    EXPECT_FALSE(copyRenderer->isVisible());
    frames(1);
    EXPECT_FALSE(copyRenderer->isVisible());
    EXPECT_TRUE(pool[0]->isVisible());
    destroy(pool[0]->gameObject());
    frames(1);
    // Six members and the copy make seven, less the destroyed original.
    EXPECT_EQ(RenderSystem::find()->rendererCount(), 6u);
}

TEST_F(VisibilityTest, WorldBoundsFollowRotationScaleAndMeshShape) {
    MeshRenderer* r = makeBox("beam", {5, 0, 0}, {10, 1, 2});
    // A quarter turn about y swaps the x and z extents, and the scale triples y: a local {10, 1,
    // 2} becomes {2, 3, 10} in the world.
    r->transform()->setEulerAngles({0, 90, 0});
    r->transform()->setLocalScale({1, 3, 1});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 5, 1e-4);
    EXPECT_NEAR(b.size.x, 2, 1e-4);
    EXPECT_NEAR(b.size.y, 3, 1e-4);
    EXPECT_NEAR(b.size.z, 10, 1e-4);

    struct Case {
        const char* mesh;
        Vec3 size;
    };
    // A plane is flat in y and a quad in z, while the others fill the whole size. These sizes
    // differ from the renderer's own {10, 1, 2} box, so falling back to it by mistake would show.
    const Case shapes[] = {{"Cube", {2, 3, 4}}, {"Plane", {2, 0, 4}}, {"Quad", {2, 3, 0}},
                           {"Cylinder", {2, 3, 4}}, {"Sphere", {2, 3, 4}}};
    auto* filter = r->gameObject()->addComponent<MeshFilter>();
    r->transform()->setEulerAngles({0, 0, 0});
    r->transform()->setLocalScale({1, 1, 1});
    filter->size = {2, 3, 4};
    for (const Case& c : shapes) {
        filter->mesh = c.mesh;
        const Bounds m = r->bounds();
        EXPECT_NEAR(m.size.x, c.size.x, 1e-5) << c.mesh;
        EXPECT_NEAR(m.size.y, c.size.y, 1e-5) << c.mesh;
        EXPECT_NEAR(m.size.z, c.size.z, 1e-5) << c.mesh;
    }

    filter->mesh = "Cub";
    EXPECT_NEAR(r->bounds().size.x, 10, 1e-5) << "an unknown mesh falls back to the renderer's own box";
    // A second call with the same bad name, to show that asking again does not log again.
    r->bounds();
    EXPECT_EQ(Log::count("MeshFilter on 'beam': unknown mesh 'Cub'", LogLevel::Error), 1u) << "reported once";
}

TEST_F(VisibilityTest, LinesNeedTwoPointsInView) {
    makeCamera("cam");
    auto* line = engine().createObject("route")->addComponent<LineRenderer>();
    line->setPositions(std::vector<Vec3>{{0, 0, 10}, {0, 0, 20}});
    frames(1);
    EXPECT_TRUE(line->isVisible());
    // The remaining point is still straight ahead, so the line vanishes for want of a second point
    // and not for its position.
    line->setPositionCount(1);
    frames(1);
    EXPECT_FALSE(line->isVisible());
    // Points just out of view, but the ribbon is wide enough to reach in.
    line->setPositions(std::vector<Vec3>{{-13, 0, 10}, {-13, 0, 11}});
    frames(1);
    EXPECT_FALSE(line->isVisible());
    // No point moves between the two checks, so the bounds must take in the width for the result
    // to change.
    line->startWidth = 6;
    frames(1);
    EXPECT_TRUE(line->isVisible());
}

TEST_F(VisibilityTest, SceneDataWithAMainAndAMinimapCamera) {
    loadFixture("render_street");
    frames(1);
    EXPECT_EQ(Camera::main(), find<Camera>("Main Camera"));
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    auto* truck = find<MeshRenderer>("FarTruck");
    EXPECT_TRUE(find<MeshRenderer>("Road")->isVisible());
    EXPECT_TRUE(find<MeshRenderer>("Bus")->isVisible());
    EXPECT_FALSE(truck->isVisible()) << "beyond the main camera's far plane";

    // Behind the main camera, under the minimap, which sees layer 1 only.
    truck->transform()->setPosition({0, 1.5f, -20});
    frames(1);
    EXPECT_FALSE(truck->isVisible());
    // Only the layer changes, so position alone was not enough before: one and the same camera
    // must both cover the truck and accept its layer.
    truck->gameObject()->layer = 1;
    frames(1);
    EXPECT_TRUE(truck->isVisible());
}

}  // namespace cb::test
