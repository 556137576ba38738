#include "engine/ui/ui_draw.h"

#include <imgui.h>

#include <cmath>

#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"
#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

// Paints into a bare ImGui draw list (no GL) and reads the vertices back.
class UiDrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // No settings file: tests run side by side would read each other's half-written one.
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        io.DisplaySize = ImVec2(1280, 720);
        UiPainter::Textures t;
        t.white = reinterpret_cast<void*>(1);
        t.image = [](const Texture&) { return reinterpret_cast<void*>(2); };
        t.target = [](std::string_view) { return reinterpret_cast<void*>(3); };
        painter_ = std::make_unique<UiPainter>(io.Fonts->Fonts[0], 13, t);
    }
    void TearDown() override {
        painter_.reset();
        ImGui::DestroyContext();
        UiTest::TearDown();
    }
    // The frame's draw list: one entry per vertex, in ImGui's top-down pixels.
    const ImDrawList& paint() {
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        ImGui::NewFrame();
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        painter_->paint(UiRoot::of(engine()), &UiInput::of(engine()), static_cast<float>(Screen::height()), dl);
        ImGui::Render();
        return *ImGui::GetDrawData()->CmdLists[0];
    }
    std::unique_ptr<UiPainter> painter_;
};

Json canvasWith(Json children) {
    return {{"objects", Json::array({{{"name", "Canvas"}, {"components", Json::array({{{"type", "Canvas"}}})},
                                      {"children", std::move(children)}}})}};
}

Json element(const char* name, Vec2 pos, Vec2 size, Json components) {
    // With anchors and pivot at 0, 0, pos is the lower left corner and size the full extent: {100,
    // 100} and {200, 50} cover x 100 to 300 and y 100 to 150.
    Json rt = {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
               {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
    components.insert(components.begin(), rt);
    return {{"name", name}, {"components", std::move(components)}};
}


// The box around vertices [first, last) of a draw list.
struct VertexBox {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    float midX() const { return (minX + maxX) / 2; }
    float midY() const { return (minY + maxY) / 2; }
};
VertexBox boxOf(const ImDrawList& dl, int first = 0, int last = -1) {
    VertexBox b;
    if (last < 0) last = dl.VtxBuffer.Size;
    for (int i = first; i < last; ++i) {
        const ImVec2 p = dl.VtxBuffer[i].pos;
        b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

TEST_F(UiDrawTest, ImagesLandOnTheirRectsWithTintsAndFills) {
    Json doc = canvasWith(Json::array({
        element("Plain", {100, 100}, {200, 50}, Json::array({{{"type", "Image"}, {"color", {1, 0, 0, 1}}}})),
        element("Off", {400, 100}, {100, 100},
                Json::array({{{"type", "Image"}, {"color", {1, 1, 1, 1}}}, {{"type", "Button"}, {"interactable", false}}})),
        element("Bar", {600, 600}, {400, 20},
                Json::array({{{"type", "Image"}, {"imageType", 3}, {"fillMethod", 0}, {"fillAmount", 0.25}}})),
    }));
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
    frames(1);
    const ImDrawList& dl = paint();
    // Four vertices a quad. The Button on Off adds no quad of its own.
    ASSERT_EQ(dl.VtxBuffer.Size, 12) << "three quads, in tree order";
    auto box = [&](int quad, ImVec2& mn, ImVec2& mx) {
        // Starts inside out, so the first vertex sets both corners.
        mn = ImVec2(1e9f, 1e9f);
        mx = ImVec2(-1e9f, -1e9f);
        for (int i = quad * 4; i < quad * 4 + 4; ++i) {
            const ImVec2 p = dl.VtxBuffer[i].pos;
            mn = ImVec2(std::min(mn.x, p.x), std::min(mn.y, p.y));
            mx = ImVec2(std::max(mx.x, p.x), std::max(mx.y, p.y));
        }
    };
    ImVec2 mn, mx;
    box(0, mn, mx);
    // Screen points count up from the bottom; ImGui's rows down from the top.
    EXPECT_FLOAT_EQ(mn.x, 100);
    EXPECT_FLOAT_EQ(mx.x, 300);
    // The upper edge lies at y 150 counted from the bottom, which is 570 from the top.
    EXPECT_FLOAT_EQ(mn.y, 720 - 150);
    EXPECT_FLOAT_EQ(mx.y, 720 - 100);
    EXPECT_EQ(dl.VtxBuffer[0].col, IM_COL32(255, 0, 0, 255));
    // A control that cannot be pressed shows dimmed and half see-through.
    EXPECT_EQ(dl.VtxBuffer[4].col, IM_COL32(199, 199, 199, 128));
    // A quarter-filled bar covers the quarter from its left edge.
    box(2, mn, mx);
    // 0.25 of the 400 wide bar is 100, so the quad ends at 700 and not at 1000.
    EXPECT_FLOAT_EQ(mn.x, 600);
    EXPECT_FLOAT_EQ(mx.x, 700);
}

TEST_F(UiDrawTest, TextsAreDrawnInsideTheirRectScaledWithTheCanvas) {
    Json doc = canvasWith(Json::array({element(
        "Label", {100, 100}, {400, 100},
        Json::array({{{"type", "Text"}, {"text", "HELLO"}, {"fontSize", 26}, {"alignment", 4}}}))}));
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
    // Comes before the frame, so that the layout paint() draws from is made for the new size.
    Screen::setSize(2560, 1440);  // twice the reference: everything twice as big
    frames(1);
    const ImDrawList& dl = paint();
    ASSERT_EQ(dl.VtxBuffer.Size, 5 * 4) << "a quad a glyph";
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const ImDrawVert& v : dl.VtxBuffer) {
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y);
        maxY = std::max(maxY, v.pos.y);
    }
    // The rect is 200..1000 x (1440-400)..(1440-200) on this screen; centred text.
    EXPECT_GT(minX, 200);
    EXPECT_LT(maxX, 1000);
    // The glyphs' quads do not fill the text's line box evenly, so the centre is only checked to
    // within some pixels.
    EXPECT_NEAR((minX + maxX) / 2, 600, 20);
    EXPECT_NEAR((minY + maxY) / 2, 1440 - 300, 30);
    // Font size 26 becomes 52 here; at the old scale the capitals would stay below 26 pixels.
    EXPECT_GT(maxY - minY, 26) << "glyphs grew with the canvas";
    // Back to the size the other test's numbers are worked out for.
    Screen::setSize(1280, 720);
}

TEST_F(UiDrawTest, EveryIconStaysInsideTheSquareAtTheMiddleOfItsRect) {
    const char* const shapes[] = {"Pause", "Play",   "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown",
                                  "Restart", "Home", "Music",     "Door",       "Fuel",    "Coin",
                                  "Person",  "Video", "SteeringWheel"};
    for (const char* shape : shapes) {
        // 200 x 100 at (100, 100): the symbol's square is 150..250 x 520..620 in ImGui rows.
        Json doc = canvasWith(Json::array({element("I", {100, 100}, {200, 100},
                                                   Json::array({{{"type", "Icon"}, {"shape", shape}}}))}));
        std::string err;
        ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
        frames(1);
        const ImDrawList& dl = paint();
        ASSERT_GT(dl.VtxBuffer.Size, 0) << shape;
        const VertexBox b = boxOf(dl);
        // Anti-aliasing adds a fringe of up to a pixel.
        EXPECT_GE(b.minX, 149) << shape;
        EXPECT_LE(b.maxX, 251) << shape;
        EXPECT_GE(b.minY, 519) << shape;
        EXPECT_LE(b.maxY, 621) << shape;
        EXPECT_GT(b.maxX - b.minX, 50) << shape << " is drawn too small to see";
    }
}

TEST_F(UiDrawTest, AnIconTurnsWithItsObjectAndAPedalFillsItsRect) {
    // A play triangle's tip lies further from the centre than its base: it
    // shows which way the symbol points. Angles about z turn it counter-clockwise.
    struct Case {
        float z;
        int dx, dy;  // where the tip points, in ImGui rows (down is +y)
    } cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {-90, 0, 1}};
    for (const Case& c : cases) {
        Json obj = element("I", {100, 100}, {100, 100}, Json::array({{{"type", "Icon"}, {"shape", "Play"}}}));
        obj["rotation"] = {0, 0, c.z};
        Json doc = canvasWith(Json::array({obj}));
        std::string err;
        ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
        frames(1);
        const VertexBox b = boxOf(paint());
        const float right = (b.maxX - 150) - (150 - b.minX), down = (b.maxY - 570) - (570 - b.minY);
        EXPECT_EQ(right > 5 ? 1 : right < -5 ? -1 : 0, c.dx) << "z " << c.z << ": " << right;
        EXPECT_EQ(down > 5 ? 1 : down < -5 ? -1 : 0, c.dy) << "z " << c.z << ": " << down;
    }
    Json doc = canvasWith(Json::array({element("P", {100, 100}, {110, 190}, Json::array({{{"type", "Icon"}, {"shape", "Pedal"}}}))}));
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
    frames(1);
    const VertexBox b = boxOf(paint());
    EXPECT_NEAR(b.minX, 100, 1);
    EXPECT_NEAR(b.maxX, 210, 1);
    EXPECT_NEAR(b.maxY, 620, 1);
    EXPECT_NEAR(b.minY, 720 - 290, 1);
}

TEST_F(UiDrawTest, AShadowDrawsTheGraphicFirstOffsetInItsColour) {
    Json doc = canvasWith(Json::array({element(
        "S", {100, 100}, {200, 50},
        Json::array({{{"type", "Image"}, {"color", {1, 0, 0, 0.5}}},
                     {{"type", "Shadow"}, {"effectColor", {0, 0, 0, 0.8}}, {"effectDistance", {4, -6}}}}))}));
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
    Screen::setSize(2560, 1440);  // twice the reference: the offset doubles too
    frames(1);
    const ImDrawList& dl = paint();
    ASSERT_EQ(dl.VtxBuffer.Size, 8) << "the shadow's quad, then the image's";
    const VertexBox shadow = boxOf(dl, 0, 4), own = boxOf(dl, 4, 8);
    EXPECT_FLOAT_EQ(own.minX, 200);
    EXPECT_FLOAT_EQ(shadow.minX, 208);
    EXPECT_FLOAT_EQ(shadow.minY, own.minY + 12) << "down the screen";
    // The shadow's own alpha times the graphic's.
    EXPECT_EQ(dl.VtxBuffer[0].col, IM_COL32(0, 0, 0, 102));
    EXPECT_EQ(dl.VtxBuffer[4].col, IM_COL32(255, 0, 0, 128));
    Screen::setSize(1280, 720);
}

TEST_F(UiDrawTest, RoundedCornersStayInsideTheRectAndCutTheCorner) {
    Json doc = canvasWith(Json::array({
        element("R", {100, 100}, {200, 50}, Json::array({{{"type", "Image"}, {"cornerRadius", 12}}})),
        // A radius past half the height: a pill, not a shape beyond the rect.
        element("Pill", {400, 100}, {200, 50}, Json::array({{{"type", "Image"}, {"cornerRadius", 500}}})),
    }));
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
    frames(1);
    const ImDrawList& dl = paint();
    ASSERT_GT(dl.VtxBuffer.Size, 8) << "rounded corners take more than a quad";
    float nearest = 1e9f;
    for (const ImDrawVert& v : dl.VtxBuffer) {
        if (v.pos.x > 350) continue;
        nearest = std::min(nearest, std::hypot(v.pos.x - 100, v.pos.y - 570));
    }
    // The arc passes 12 * (sqrt 2 - 1) = 5 units from the corner; the fringe is a pixel.
    EXPECT_GT(nearest, 3.5f);
    VertexBox r, pill;
    for (const ImDrawVert& v : dl.VtxBuffer) {
        VertexBox& b = v.pos.x > 350 ? pill : r;
        b.minX = std::min(b.minX, v.pos.x), b.maxX = std::max(b.maxX, v.pos.x);
        b.minY = std::min(b.minY, v.pos.y), b.maxY = std::max(b.maxY, v.pos.y);
    }
    EXPECT_NEAR(r.minX, 100, 1);
    EXPECT_NEAR(r.maxY, 620, 1);
    EXPECT_NEAR(pill.minX, 400, 1);
    EXPECT_NEAR(pill.maxX, 600, 1);
    EXPECT_NEAR(pill.minY, 570, 1);
}

TEST_F(UiDrawTest, AFilledBarWithEndsKeepsThemAtItsFront) {
    // tiny_ends.json keeps one pixel at each end unstretched.
    for (float fill : {0.25f, 0.001f}) {
        Json doc = canvasWith(Json::array({element(
            "Bar", {600, 600}, {400, 20},
            Json::array({{{"type", "Image"}, {"sprite", "sprites/tiny_ends.json"}, {"imageType", "Filled"}, {"fillAmount", fill}}}))}));
        std::string err;
        ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
        frames(1);
        const ImDrawList& dl = paint();
        // Left end, middle, right end; a sliver too narrow for both ends has no middle.
        const int quads = fill > 0.01f ? 3 : 2;
        ASSERT_EQ(dl.VtxBuffer.Size, quads * 4) << fill;
        const int last = (quads - 1) * 4;
        const float front = 600 + 400 * fill;
        EXPECT_FLOAT_EQ(boxOf(dl).minX, 600);
        EXPECT_NEAR(boxOf(dl).maxX, front, 1e-3);
        // The right end's quad: as wide as the sprite's end, or the share of
        // the filled part when that is narrower than both ends together.
        EXPECT_NEAR(boxOf(dl, last, last + 4).maxX - boxOf(dl, last, last + 4).minX, std::min(1.0f, (front - 600) / 2), 1e-3)
            << fill;
    }
}

TEST_F(UiDrawTest, WrappedLinesAreEachPlacedByTheAlignment) {
    // The default font's glyphs are 7 pixels wide: "WWWWWW WW" wraps in 50.
    struct Case {
        const char* alignment;
        float x;  // where each line's middle (or edge) should be
        int edge;  // -1 left edge, 0 middle, 1 right edge
    } cases[] = {{"MiddleCenter", 125, 0}, {"UpperRight", 150, 1}, {"LowerLeft", 100, -1}};
    for (const Case& c : cases) {
        Json doc = canvasWith(Json::array({element(
            "T", {100, 100}, {50, 80},
            Json::array({{{"type", "Text"}, {"text", "WWWWWW WW"}, {"fontSize", 13}, {"alignment", c.alignment}}}))}));
        std::string err;
        ASSERT_TRUE(engine().loadSceneFromJson(doc, "ui", LoadSceneMode::Single, err)) << err;
        frames(1);
        const ImDrawList& dl = paint();
        ASSERT_EQ(dl.VtxBuffer.Size, 8 * 4) << c.alignment << ": a quad a glyph, none for the space";
        const VertexBox first = boxOf(dl, 0, 24), second = boxOf(dl, 24, 32);
        EXPECT_GT(second.minY, first.minY + 10) << c.alignment << ": the second line lies under the first";
        for (const VertexBox& line : {first, second}) {
            const float at = c.edge < 0 ? line.minX : c.edge > 0 ? line.maxX : line.midX();
            EXPECT_NEAR(at, c.x, 2.5) << c.alignment;
            EXPECT_GE(line.minX, 99) << c.alignment;
            EXPECT_LE(line.maxX, 151) << c.alignment;
        }
        // Vertically: upper rows start at the top (720 - 180), lower ones end at the bottom.
        if (c.alignment[0] == 'U') {
            EXPECT_NEAR(first.minY, 540, 4);
        }
        if (c.alignment[0] == 'L') {
            EXPECT_NEAR(second.maxY, 620, 4);
        }
    }
}

}  // namespace
}  // namespace cb::test
