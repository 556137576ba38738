#include <memory>

#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {
namespace {

std::shared_ptr<Material> makeMaterial(const char* json) {
    std::string err;
    auto m = Material::fromJson(nlohmann::json::parse(json), err);
    EXPECT_TRUE(m) << err;
    return m;
}

class DrawListTest : public RenderTest {
protected:
    MeshRenderer* shape(const std::string& name, Vec3 pos, const char* mesh, std::shared_ptr<Material> m) {
        MeshRenderer* r = makeBox(name, pos);
        auto* f = r->gameObject()->addComponent<MeshFilter>();
        f->mesh = mesh;
        r->setSharedMaterial(std::move(m));
        return r;
    }
    const DrawList& list() { return RenderSystem::get().drawList(); }
};

TEST_F(DrawListTest, BatchesShareMeshShaderAndTextureAndDrawSkyOpaqueTransparentInOrder) {
    makeCamera("cam");
    auto red = makeMaterial(R"({"colors": {"_Color": "#FF0000"}})");
    auto blue = makeMaterial(R"({"colors": {"_Color": "#0000FF"}})");
    auto glass = makeMaterial(R"({"colors": {"_Color": "#FFFFFF80"}})");
    auto sky = makeMaterial(R"({"shader": "Sky", "floats": {"_Rotation": 30}})");
    shape("glass", {0, 0, 10}, "Cube", glass);
    shape("a", {1, 0, 10}, "Cube", red);
    shape("b", {2, 0, 10}, "Cube", blue);  // another colour, same batch
    shape("c", {0, 1, 10}, "Sphere", red);
    shape("behind", {0, 0, -10}, "Cube", red);  // no camera sees it
    shape("sky", {0, 0, 0}, "Sphere", sky)->transform()->setLocalScale({900, 900, 900});
    engine().app().qualityLevel = 1;
    frames(1);

    const auto& batches = list().batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].pass, DrawPass::Sky);
    EXPECT_FLOAT_EQ(batches[0].rotation, 30);
    EXPECT_EQ(batches[1].mesh, PrimitiveMesh::Cube);
    EXPECT_EQ(batches[1].count, 2u);
    EXPECT_EQ(batches[2].mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(batches[3].pass, DrawPass::Transparent);
    EXPECT_EQ(list().instances().size(), 5u);
    // Colours travel per instance, in the order the renderers were made.
    const DrawInstance& first = list().instances()[batches[1].first];
    EXPECT_FLOAT_EQ(first.color.r, 1);
    EXPECT_FLOAT_EQ(list().instances()[batches[1].first + 1].color.b, 1);
    // Quality 2 (the app's level 1): a shadow pass over the opaque batches, then one call a batch.
    EXPECT_EQ(list().environment().quality, 2);
    EXPECT_EQ(RenderSystem::get().backend().drawCalls(), 2 + 4);
}

TEST_F(DrawListTest, WorldMatrixCarriesTheFilterSizeAndTilingFollowsTheLongSide) {
    makeCamera("cam");
    auto road = makeMaterial(R"({"floats": {"_TileSize": 14},
                                 "textures": {"_MainTex": {"path": "procedural/asphalt"}}})");
    MeshRenderer* r = shape("road", {0, 0, 20}, "Cube", road);
    r->gameObject()->getComponent<MeshFilter>()->size = {280, 0.02f, 14};
    frames(1);
    ASSERT_EQ(list().instances().size(), 1u);
    const DrawInstance& i = list().instances()[0];
    EXPECT_NEAR(i.world[0][0], 280, 1e-3);
    EXPECT_NEAR(i.world[2][2], 14, 1e-3);
    EXPECT_NEAR(i.world[3][2], 20, 1e-3);
    EXPECT_NEAR(i.uv.x, 1, 1e-4);   // across the road: one tile
    EXPECT_NEAR(i.uv.y, 20, 1e-4);  // along it: 280 / 14
    EXPECT_EQ(i.emission.w, kMapAlongX);
    EXPECT_EQ(list().batches()[0].texture, "procedural/asphalt");
}

TEST_F(DrawListTest, CamerasGoByDepthWithViewportsAndTargets) {
    Camera* top = makeCamera("top", {0, 50, 0}, {90, 0, 0});
    Camera* main = makeCamera("main");
    top->depth = 1;
    top->targetTexture = "Minimap";
    top->targetSize = 128;
    main->rect = {0.5f, 0, 0.5f, 1};
    LineRenderer* line = engine().createObject("line")->addComponent<LineRenderer>();
    const Vec3 pts[] = {{0, 0, 5}, {0, 0, 15}, {5, 0, 20}};
    line->setPositions(pts);
    frames(1);
    const auto& views = list().views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].target, nullptr);
    EXPECT_FLOAT_EQ(views[0].viewport.x, 640);
    EXPECT_FLOAT_EQ(views[0].viewport.z, 640);
    ASSERT_NE(views[1].target, nullptr);
    EXPECT_EQ(*views[1].target, "Minimap");
    EXPECT_FLOAT_EQ(views[1].viewport.w, 128);
    // The route ribbon: two vertices a point, lying just above the points.
    ASSERT_EQ(list().ribbons().size(), 1u);
    EXPECT_EQ(list().ribbons()[0].vertexCount, 6u);
    EXPECT_NEAR(list().ribbonVertices()[0].position.y, 0.08, 1e-4);
    EXPECT_NEAR(list().ribbonVertices()[0].position.x + list().ribbonVertices()[1].position.x, 0, 1e-4);
    EXPECT_NEAR(std::abs(list().ribbonVertices()[0].position.x - list().ribbonVertices()[1].position.x), 1, 1e-4);
}

TEST_F(DrawListTest, EachViewDrawsOnlyTheLayersItsCameraSees) {
    Camera* all = makeCamera("all");
    Camera* some = makeCamera("some");
    some->cullingMask = ~(1 << 5);
    auto grey = makeMaterial(R"({"colors": {"_Color": "#808080"}})");
    shape("plain", {0, 0, 10}, "Cube", grey);
    shape("hidden", {1, 0, 10}, "Cube", grey)->gameObject()->layer = 5;
    engine().app().qualityLevel = 0;  // no shadow pass
    frames(1);
    const auto& batches = list().batches();
    ASSERT_EQ(batches.size(), 2u) << "layers split batches";
    const DrawView& v = list().views()[1];
    int seen = 0;
    for (const DrawBatch& b : batches) seen += v.sees(b) ? 1 : 0;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(list().drawCalls(), 2 + 1);
    (void)all;
}

}  // namespace
}  // namespace cb::test
