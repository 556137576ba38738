/*
 * Builds small scenes of cameras and primitive shapes, runs a frame, and checks the draw list the
 * render system made from them. Each batch is a run of the shared instance array, given by first
 * and count, and a view draws a batch only if sees() accepts it; the draw call totals follow from
 * those two plus any shadow pass. Scene edits and the quality level are set before frames(1), and
 * results are read after it. Quality level 0 keeps shadow calls out of the counts.
 */
#include <memory>

#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {
namespace {

// Malformed JSON throws from parse, whereas a material that fromJson rejects comes back as null
// with the reason in err. ASSERT cannot be used in a function that returns a value, so a failure
// is recorded and the null is still returned.
std::shared_ptr<Material> makeMaterial(const char* json) {
    std::string err;
    auto m = Material::fromJson(nlohmann::json::parse(json), err);
    EXPECT_TRUE(m) << err;
    return m;
}

class DrawListTest : public RenderTest {
protected:
    // Adds a MeshFilter to a box renderer so that the filter's mesh and size replace the box.
    // Shapes given the same material pointer can share a batch, and the returned renderer lets a
    // test alter the shape before the frame.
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
    // Made first yet expected last: the alpha of 80 in its colour moves it to the transparent
    // pass.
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
    // The cubes' batch and the sphere's are drawn in the shadow pass, the sky and the glass are
    // not: 2 + 4 = 6 calls.
    EXPECT_EQ(RenderSystem::get().backend().drawCalls(), 2 + 4);
}

TEST_F(DrawListTest, AReceiveOnlyRendererGetsABatchThatStaysOutOfTheShadowPass) {
    makeCamera("cam");
    auto grey = makeMaterial(R"({"colors": {"_Color": "#808080"}})");
    shape("box", {0, 0, 10}, "Cube", grey);
    // Same mesh and material as the box, so castShadows alone keeps the two in separate batches.
    shape("road", {0, -1, 10}, "Cube", grey)->castShadows = false;
    engine().app().qualityLevel = 1;
    frames(1);
    const auto& batches = list().batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_NE(batches[0].castsShadow, batches[1].castsShadow);
    EXPECT_EQ(batches[0].count + batches[1].count, 2u);
    EXPECT_EQ(RenderSystem::get().backend().drawCalls(), 1 + 2);  // one shadow call, two view calls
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
    // glm indexes by column, so world[0][0] and world[2][2] are the x and z scale and world[3][2]
    // is the z position. The test leaves the transform unscaled, so 280 and 14 come from the
    // filter's size.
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
    line->color = Color{1, 0.5f, 1, 1};
    line->materials.push_back(makeMaterial(R"({"shader": "Unlit", "colors": {"_Color": "#2E9BFF"}})"));
    frames(1);
    const auto& views = list().views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].target, nullptr);
    // The rect is in fractions of the target: half of a 1280 wide screen gives x = 640 and a width
    // (z) of 640.
    EXPECT_FLOAT_EQ(views[0].viewport.x, 640);
    EXPECT_FLOAT_EQ(views[0].viewport.z, 640);
    ASSERT_NE(views[1].target, nullptr);
    EXPECT_EQ(*views[1].target, "Minimap");
    EXPECT_FLOAT_EQ(views[1].viewport.w, 128);
    // The route ribbon: two vertices a point, lying just above the points.
    ASSERT_EQ(list().ribbons().size(), 1u);
    EXPECT_EQ(list().ribbons()[0].vertexCount, 6u);
    // Coloured by its material, tinted by the line's own colour.
    EXPECT_NEAR(list().ribbons()[0].color.b, 1, 1e-3);
    // 0x9B / 255 is 0.608, and the line's green of 0.5 halves it to 0.304.
    EXPECT_NEAR(list().ribbons()[0].color.g, 0.5 * 0x9B / 255.0, 1e-3);
    EXPECT_NEAR(list().ribbonVertices()[0].position.y, 0.08, 1e-4);
    // The first segment runs along z, so its two starting vertices lie to either side in x. A sum
    // of 0 and a difference of 1 put them at -0.5 and 0.5, centred on the point.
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
    // Neither camera sets a depth, so the views keep the order of creation and index 1 is the
    // camera with the mask.
    const DrawView& v = list().views()[1];
    int seen = 0;
    for (const DrawBatch& b : batches) seen += v.sees(b) ? 1 : 0;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(list().drawCalls(), 2 + 1);
    (void)all;
}

TEST_F(DrawListTest, EachViewDrawsOnlyWhatItsOwnFrustumHolds) {
    makeCamera("main");
    Camera* map = makeCamera("map", {200, 50, 0}, {90, 0, 0});
    map->orthographic = true;
    map->orthographicSize = 20;
    map->depth = 1;
    auto grey = makeMaterial(R"({"colors": {"_Color": "#808080"}})");
    MeshRenderer* ahead = shape("ahead", {0, 0, 10}, "Cube", grey);
    MeshRenderer* below = shape("below", {200, 0, 0}, "Cube", grey);
    engine().app().qualityLevel = 0;  // no shadow pass
    frames(1);
    // Bit n of the mask stands for view n: main is view 0, giving 1, and map with its greater
    // depth is view 1, giving 2.
    EXPECT_EQ(ahead->viewMask(), 1u);
    EXPECT_EQ(below->viewMask(), 2u);
    const auto& views = list().views();
    ASSERT_EQ(views.size(), 2u);
    ASSERT_EQ(list().batches().size(), 2u) << "one mesh and material, split by the views that saw it";
    for (std::size_t v = 0; v < 2; ++v) {
        int instances = 0;
        for (const DrawBatch& b : list().batches())
            if (views[v].sees(b)) instances += static_cast<int>(b.count);
        EXPECT_EQ(instances, 1) << "view " << v;
    }
    EXPECT_EQ(list().drawCalls(), 2);

    // The map moved over the box ahead: one batch that both views draw.
    map->transform()->setPosition({0, 50, 10});
    frames(1);
    // Both views now hold this box: 1 | 2 = 3. The other box is left in neither, so it adds no
    // batch, and the two calls are one batch drawn twice.
    EXPECT_EQ(ahead->viewMask(), 3u);
    EXPECT_EQ(below->viewMask(), 0u);
    ASSERT_EQ(list().batches().size(), 1u);
    EXPECT_EQ(list().drawCalls(), 2);
}

TEST_F(DrawListTest, QualityLevelSetsHowFarPerspectiveViewsReach) {
    Camera* main = makeCamera("main");
    main->farClipPlane = 2000;
    Camera* map = makeCamera("map", {0, 900, 0}, {90, 0, 0});
    map->orthographic = true;
    map->orthographicSize = 50;
    map->farClipPlane = 1500;
    map->cullingMask = 0;  // sees nothing, keeps its own depth
    auto grey = makeMaterial(R"({"colors": {"_Color": "#808080"}})");
    // Each reach falls between two boxes (350, 600 and 1000 against 300, 500, 800 and 1500), so
    // each step up in quality adds one box. The last is beyond the highest reach, though within
    // the camera's own 2000.
    const float distances[] = {300, 500, 800, 1500};
    MeshRenderer* boxes[4];
    for (int i = 0; i < 4; ++i) boxes[i] = shape("box" + std::to_string(i), {0, 0, distances[i]}, "Cube", grey);
    struct Case {
        int qualityLevel;  // as stored: 0 low … 2 high
        float reach;
        bool seen[4];
    };
    const Case cases[] = {{0, 350, {true, false, false, false}},
                          {1, 600, {true, true, false, false}},
                          {2, 1000, {true, true, true, false}}};
    for (const Case& c : cases) {
        engine().app().qualityLevel = c.qualityLevel;
        frames(1);
        // The map camera's empty mask means a box can be visible only through main, so this
        // measures main's reach.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(boxes[i]->isVisible(), c.seen[i]) << "quality " << c.qualityLevel << ", box at " << distances[i];
        ASSERT_EQ(list().views().size(), 2u);
        EXPECT_FLOAT_EQ(list().views()[0].farClip, c.reach);
        EXPECT_FLOAT_EQ(list().views()[1].farClip, 1500) << "a map from above keeps its own depth";
    }
}

}  // namespace
}  // namespace cb::test
