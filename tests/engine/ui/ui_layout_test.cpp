// Layout on a canvas: anchored rects follow the screen size, sit around their
// pivot, and the canvas scale blends width and height.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

struct Corners {
    float x0, y0, x1, y1;
};

void expectRect(const UiRect& r, const Corners& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.min.x, b.x0, 1e-3);
    EXPECT_NEAR(r.min.y, b.y0, 1e-3);
    EXPECT_NEAR(r.max.x, b.x1, 1e-3);
    EXPECT_NEAR(r.max.y, b.y1, 1e-3);
}

class LayoutTest : public UiTest {};

// The fixture's canvas matches the screen's height: at 1920 x 1080 everything
// grows by 1.5; at 1600 x 720 the scale stays 1 and the canvas gets wider, so
// stretched and right-anchored elements move while centred ones re-centre.
TEST_F(LayoutTest, AnchoredPanelsFollowTheScreenSize) {
    loadScene("ui_layout");
    struct Case {
        int w, h;
        Corners topBar, title, play, label, panel, bar, half, inner;
    };
    const Case cases[] = {
        {1280, 720, {0, 620, 1280, 720}, {20, 630, 1260, 710}, {1060, 20, 1260, 100}, {1060, 20, 1260, 100},
         {340, 160, 940, 560}, {350, 170, 930, 200}, {640, 360, 740, 460}, {690, 410, 740, 460}},
        {1920, 1080, {0, 930, 1920, 1080}, {30, 945, 1890, 1065}, {1590, 30, 1890, 150}, {1590, 30, 1890, 150},
         {510, 240, 1410, 840}, {525, 255, 1395, 300}, {960, 540, 1110, 690}, {1035, 615, 1110, 690}},
        {1600, 720, {0, 620, 1600, 720}, {20, 630, 1580, 710}, {1380, 20, 1580, 100}, {1380, 20, 1580, 100},
         {500, 160, 1100, 560}, {510, 170, 1090, 200}, {800, 360, 900, 460}, {850, 410, 900, 460}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Screen::setSize(c.w, c.h));
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h) + " ";
        expectRect(get<RectTransform>("Canvas/TopBar").screenRect(), c.topBar, at + "TopBar");
        expectRect(get<RectTransform>("Canvas/TopBar/Title").screenRect(), c.title, at + "Title");
        expectRect(get<RectTransform>("Canvas/PlayButton").screenRect(), c.play, at + "PlayButton");
        // No RectTransform: fills its parent.
        expectRect(placementOf(object("Canvas/PlayButton/Label")).screen(), c.label, at + "Label");
        expectRect(get<RectTransform>("Canvas/Panel").screenRect(), c.panel, at + "Panel");
        expectRect(get<RectTransform>("Canvas/Panel/Bar").screenRect(), c.bar, at + "Bar");
        // Half is scaled by 0.5 about its pivot, and so is what it holds.
        expectRect(get<RectTransform>("Canvas/Half").screenRect(), c.half, at + "Half");
        expectRect(get<RectTransform>("Canvas/Half/Inner").screenRect(), c.inner, at + "Inner");
        expectRect(placementOf(object("Canvas")).screen(), {0, 0, float(c.w), float(c.h)}, at + "Canvas");
    }
}

TEST_F(LayoutTest, RectIsInUnitsAroundThePivotAndSizeCanBeSetKeepingAnchors) {
    loadScene("ui_layout");
    Screen::setSize(1920, 1080);
    RectTransform& title = get<RectTransform>("Canvas/TopBar/Title");
    const UiRect r = title.rect();  // units, not pixels: 1240 x 80 at any screen size
    EXPECT_FLOAT_EQ(r.size().x, 1240);
    EXPECT_FLOAT_EQ(r.size().y, 80);
    EXPECT_FLOAT_EQ(r.min.x, -620);

    // A stretched element made as wide as its parent is high (the
    // height-and-width matcher's use).
    RectTransform& bar = get<RectTransform>("Canvas/TopBar");
    title.setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, bar.rect().size().y);
    EXPECT_FLOAT_EQ(title.rect().size().x, 100);
    EXPECT_FLOAT_EQ(title.sizeDelta.x, 100 - 1280);
    EXPECT_FLOAT_EQ(title.rect().size().y, 80);  // the other axis untouched
    RectTransform& play = get<RectTransform>("Canvas/PlayButton");
    play.setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_FLOAT_EQ(play.sizeDelta.y, 50);
}

TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeight) {
    struct Case {
        Canvas::ScaleMode mode;
        float match, factor;
        Vec2 reference, screen;
        float scale;
    };
    using M = Canvas::ScaleMode;
    const Case cases[] = {
        {M::ScaleWithScreenSize, 0, 1, {1280, 720}, {2560, 720}, 2},
        {M::ScaleWithScreenSize, 1, 1, {1280, 720}, {2560, 720}, 1},
        {M::ScaleWithScreenSize, 0.5f, 1, {1280, 720}, {2560, 720}, std::sqrt(2.0f)},
        {M::ScaleWithScreenSize, 0.5f, 1, {1280, 720}, {2560, 360}, 1},  // twice as wide, half as high
        {M::ScaleWithScreenSize, 0.5f, 1, {0, 0}, {1920, 1080}, 1.5f},    // bad reference: 1280 x 720
        {M::ConstantPixelSize, 0, 2, {1280, 720}, {640, 480}, 2},
        {M::ConstantPixelSize, 0, -1, {1280, 720}, {640, 480}, 1},       // bad factor: 1
    };
    GameObject* go = engine().createObject("Canvas");
    Canvas* canvas = go->addComponent<Canvas>();
    for (const Case& c : cases) {
        canvas->scaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        canvas->scaleFactor = c.factor;
        canvas->referenceResolution = c.reference;
        EXPECT_NEAR(canvas->screenScale(c.screen), c.scale, 1e-5) << c.screen.x << "x" << c.screen.y;
    }
}

}  // namespace

}  // namespace cb::test
