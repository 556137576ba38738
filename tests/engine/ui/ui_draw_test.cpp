/*
 * Checks what the UI painter draws by reading vertex positions and colours out of an ImGui draw
 * list. A test builds its scene as Json from canvasWith and element, loads it, runs an engine
 * frame and then calls paint(), which wraps one ImGui frame around the painter. The fixture sets
 * up the ImGui context and the painter for each test and takes them down in reverse order. Scene
 * rects count y from the bottom and ImGui from the top, so expected heights are subtracted from
 * the screen's.
 */
#include "engine/ui/ui_draw.h"

#include <imgui.h>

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
        io.Fonts->AddFontDefault();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels builds the font atlas, which has to be done before NewFrame. The
        // pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        io.DisplaySize = ImVec2(1280, 720);
        UiPainter::Textures t;
        t.white = reinterpret_cast<void*>(1);
        t.image = [](const Texture&) { return reinterpret_cast<void*>(2); };
        t.target = [](std::string_view) { return reinterpret_cast<void*>(3); };
        painter_ = std::make_unique<UiPainter>(io.Fonts->Fonts[0], 13, t);
    }
    void TearDown() override {
        // The painter was given a font that belongs to the ImGui context, so it goes before the
        // context does.
        painter_.reset();
        ImGui::DestroyContext();
        UiTest::TearDown();
    }
    // The frame's draw list: one entry per vertex, in ImGui's top-down pixels.
    const ImDrawList& paint() {
        // Follows the engine's screen size on each call, so a test may change it with
        // Screen::setSize.
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        ImGui::NewFrame();
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        painter_->paint(UiRoot::of(engine()), &UiInput::of(engine()), static_cast<float>(Screen::height()), dl);
        ImGui::Render();
        // No window is open, so the background list is the first one. ImGui leaves empty lists
        // out, so the scene has to draw something. The reference holds only until the next ImGui
        // frame.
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

}  // namespace
}  // namespace cb::test
