// A mesh renderer keeps its world box between frames; whatever it depends on
// (a transform up the chain, its own box, the MeshFilter beside it) must
// make it anew.
#include <gtest/gtest.h>

#include "engine/render/mesh_filter.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {

using MeshRendererTest = RenderTest;

TEST_F(MeshRendererTest, TheKeptBoxFollowsEverythingItDependsOn) {
    GameObject* top = engine().createObject("top");
    GameObject* mid = engine().createObject("mid", top->transform());
    MeshRenderer* r = makeBox("box", {0, 0, 0}, {2, 2, 2});
    r->transform()->setParent(mid->transform(), false);
    EXPECT_NEAR(r->bounds().center.x, 0, 1e-5);

    top->transform()->setPosition({10, 0, 0});
    EXPECT_NEAR(r->bounds().center.x, 10, 1e-5) << "two levels up";
    mid->transform()->setLocalScale({3, 1, 1});
    EXPECT_NEAR(r->bounds().size.x, 6, 1e-5) << "scaled in between";

    r->localBounds.size = {4, 4, 4};  // a public field, written directly
    EXPECT_NEAR(r->bounds().size.x, 12, 1e-5);

    auto* filter = r->gameObject()->addComponent<MeshFilter>();
    filter->mesh = "Cube";
    filter->size = {1, 1, 1};
    EXPECT_NEAR(r->bounds().size.x, 3, 1e-5) << "a MeshFilter added later";
    filter->size = {1, 5, 1};
    EXPECT_NEAR(r->bounds().size.y, 5, 1e-5);
    destroy(filter);
    frames(1);
    EXPECT_NEAR(r->bounds().size.x, 12, 1e-5) << "back to its own box once the filter is gone";
}

TEST_F(MeshRendererTest, ARendererUnderAMovingParentIsJudgedWhereItIsNow) {
    makeCamera("cam");
    GameObject* bus = engine().createObject("bus");
    MeshRenderer* seat = makeBox("seat", {0, 0, 10});
    seat->transform()->setParent(bus->transform(), true);
    frames(1);
    EXPECT_TRUE(seat->isVisible());
    for (int i = 0; i < 3; ++i) {
        bus->transform()->translate({0, 0, -10});  // drives behind the camera
        frames(1);
    }
    EXPECT_FALSE(seat->isVisible());
}

}  // namespace cb::test
