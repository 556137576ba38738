// Checks the screenshots of tests/scenarios-window/screens.json by their
// structure: what must be where on the screen, not a stored picture. The
// colours named here are the scene's own (data/scenes/Start.json, GamePlay.json,
// MainMenu.json).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/ui/texture.h"

namespace cb::test {
namespace {

struct Rgb {
    int r, g, b;
};

class Shot {
public:
    explicit Shot(const std::string& name) {
        const char* dir = std::getenv("CITYBUS_SHOTS");
        const std::string path = std::string(dir ? dir : ".") + "/" + name;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string err;
        tex_ = Texture::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), err);
        if (!tex_) error = path + ": " + err;
    }
    bool ok() const { return tex_ != nullptr; }
    std::string error;
    int width() const { return tex_->width; }
    int height() const { return tex_->height; }
    // x from the left, y from the top, in 1280 x 720 reference pixels.
    Rgb at(int x, int y) const { return pixel(x * width() / 1280, y * height() / 720); }
    // In the picture's own pixels.
    Rgb pixel(int x, int y) const {
        const std::uint8_t* p = &tex_->pixels[(static_cast<std::size_t>(y) * width() + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Mean and spread of brightness over a rectangle.
    void stats(int x0, int y0, int x1, int y1, double& mean, double& spread) const {
        double sum = 0, sq = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const Rgb c = at(x, y);
                const double v = (c.r + c.g + c.b) / 3.0;
                sum += v;
                sq += v * v;
                ++n;
            }
        mean = sum / n;
        spread = std::sqrt(std::max(0.0, sq / n - mean * mean));
    }

private:
    std::shared_ptr<Texture> tex_;
};

bool near(Rgb c, Rgb want, int tol) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}
bool whiteLike(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool redLike(Rgb c) { return c.r > c.g + 80 && c.r > c.b + 80; }
bool skyLike(Rgb c) { return c.b > c.r + 25 && c.b > 120; }
bool roadLike(Rgb c) {
    return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 25 && c.r > 25 && c.r < 150;
}
std::string show(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

TEST(ScreenshotStep, StartScreenShowsTheLoadingPanelWithABarFilledInPart) {
    Shot s("start.png");
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.width(), 1280);
    EXPECT_EQ(s.height(), 720);
    // LoadingPanel's colour (0.05, 0.05, 0.08) over the whole screen.
    EXPECT_TRUE(near(s.at(20, 20), {13, 13, 20}, 6)) << show(s.at(20, 20));
    EXPECT_TRUE(near(s.at(1260, 700), {13, 13, 20}, 6));
    // The bar (400 wide at the centre) is lit at its start and dark at its end.
    const Rgb start = s.at(446, 360), end = s.at(830, 360);
    EXPECT_GT(start.r + start.g + start.b, 600) << show(start);
    EXPECT_TRUE(near(end, {13, 13, 20}, 6)) << show(end);
    // The percentage text under it.
    double mean = 0, spread = 0;
    s.stats(340, 385, 940, 425, mean, spread);
    EXPECT_GT(spread, 20);
}

TEST(ScreenshotStep, IntroShowsSkyAboveTheCityAndTheGroundBelow) {
    Shot s("intro.png");
    ASSERT_TRUE(s.ok()) << s.error;
    // Towers line the avenue, so the sky shows where the street runs off to the
    // horizon: somewhere across the middle of the top rows.
    int skyAtTop = 0;
    for (int x = 480; x <= 800; x += 16)
        for (int y : {10, 40}) skyAtTop += skyLike(s.at(x, y));
    EXPECT_GT(skyAtTop, 0) << "no sky above the street: " << show(s.at(640, 10));
    EXPECT_FALSE(skyLike(s.at(640, 700))) << show(s.at(640, 700));
    double mean = 0, spread = 0;
    s.stats(0, 0, 1280, 720, mean, spread);
    EXPECT_GT(spread, 15) << "one colour";
}

TEST(ScreenshotStep, DrivingShowsSkyRoadHudAndMinimap) {
    Shot s("driving.png");
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_TRUE(skyLike(s.at(640, 40))) << show(s.at(640, 40));
    // The road under and behind the bus, left and right of the route line.
    int road = 0;
    for (int x : {450, 500, 780, 830}) road += roadLike(s.at(x, 600)) ? 1 : 0;
    EXPECT_GE(road, 3) << show(s.at(450, 600)) << " " << show(s.at(830, 600));
    // PauseButton: (0.16, 0.4, 0.85, 0.95) at the top right, its pause bars in the middle.
    const Rgb pause = s.at(1190, 85);
    EXPECT_TRUE(pause.b > pause.r + 80 && pause.b > pause.g + 40) << show(pause);
    EXPECT_TRUE(whiteLike(s.at(1211, 50))) << "no pause bars: " << show(s.at(1211, 50));
    // The pedals' light plates and the red handbrake at the bottom right, the
    // left steering arrow at the bottom left.
    EXPECT_TRUE(whiteLike(s.at(1150, 585))) << "no throttle plate: " << show(s.at(1150, 585));
    EXPECT_TRUE(redLike(s.at(1010, 470))) << show(s.at(1010, 470));
    EXPECT_TRUE(whiteLike(s.at(105, 615))) << "no arrow: " << show(s.at(105, 615));
    // The minimap: the top-down camera's picture, 200 x 200 below the level texts.
    double mean = 0, spread = 0;
    s.stats(30, 130, 210, 310, mean, spread);
    EXPECT_GT(mean, 40) << "the minimap is black";
    EXPECT_GT(spread, 10) << "the minimap is one colour";
}

TEST(ScreenshotStep, OnAWiderWindowTheControlsKeepToTheirCorners) {
    Shot s("driving_wide.png");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.width(), 1600);
    ASSERT_EQ(s.height(), 720);
    // The same height as the reference and a match of 0.5: scaled by sqrt(1600 / 1280).
    // The pedals and the handbrake hold to the right edge, the arrows to the left.
    const float k = std::sqrt(1600.0f / 1280.0f);
    auto fromRight = [&](float x, float y) { return s.pixel(1600 - static_cast<int>(x * k), 720 - static_cast<int>(y * k)); };
    EXPECT_TRUE(whiteLike(fromRight(130, 135))) << "no throttle plate: " << show(fromRight(130, 135));
    EXPECT_TRUE(redLike(fromRight(270, 250))) << show(fromRight(270, 250));
    const Rgb pause = s.pixel(1600 - static_cast<int>(90 * k), static_cast<int>(85 * k));
    EXPECT_TRUE(pause.b > pause.r + 80 && pause.b > pause.g + 40) << show(pause);
    const Rgb arrow = s.pixel(static_cast<int>(105 * k), 720 - static_cast<int>(105 * k));
    EXPECT_TRUE(whiteLike(arrow)) << "no arrow: " << show(arrow);
}

TEST(ScreenshotStep, PausePanelDarkensTheFrameUnderItsButtons) {
    Shot drive("driving.png"), s("pause.png");
    ASSERT_TRUE(s.ok() && drive.ok()) << s.error << drive.error;
    // A 70% black panel over the scene: the sky keeps its hue, at a third of its light.
    const Rgb before = drive.at(640, 40), after = s.at(640, 40);
    EXPECT_LT(after.b, before.b / 2) << show(after);
    EXPECT_GT(after.b, after.r) << show(after);
    // ResumeButton at the centre, 60 above it: the button blue, not the panel's dark.
    const Rgb resume = s.at(500, 300);
    EXPECT_TRUE(resume.b > resume.r + 80 && resume.b > 120) << show(resume);
    // Its label in the middle of it, and the title centred over the buttons.
    double mean = 0, spread = 0;
    s.stats(590, 285, 690, 315, mean, spread);
    EXPECT_GT(spread, 30) << "no label in the middle of the resume button";
    s.stats(560, 160, 720, 200, mean, spread);
    EXPECT_GT(spread, 30) << "no title over the buttons";
}

TEST(ScreenshotStep, AtAStopTheBusShowsItsWindowsAmongItsPaint) {
    Shot s("stop.png");
    ASSERT_TRUE(s.ok()) << s.error;
    // The stop's own camera looks at the bus from the kerb: its yellow paint
    // (materials/BusBody.json) fills a box somewhere in the frame…
    auto paint = [](Rgb c) { return c.r > 120 && c.g > 85 && c.b < c.g / 2; };
    int x0 = 1280, y0 = 720, x1 = 0, y1 = 0, painted = 0;
    for (int y = 0; y < 720; y += 4)
        for (int x = 0; x < 1280; x += 4)
            if (paint(s.at(x, y))) {
                ++painted;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    ASSERT_GT(painted, 600) << "no bus in sight";
    // …and inside that box dark blue-grey glass (materials/BusGlass.json) breaks
    // it up: windows, windscreen, door leaves.
    int glass = 0, inside = 0;
    for (int y = y0; y <= y1; y += 2)
        for (int x = x0; x <= x1; x += 2) {
            const Rgb c = s.at(x, y);
            ++inside;
            glass += c.r < 80 && c.b < 110 && c.b > c.r + 8 ? 1 : 0;
        }
    EXPECT_GT(glass, inside / 25) << glass << " glass of " << inside << " in " << x0 << "," << y0 << "-" << x1 << "," << y1;
}

}  // namespace
TEST(ScreenshotStep, MainMenuShowsTheTitleOverTheSkyAndItsButtons) {
    Shot s("menu.png");
    ASSERT_TRUE(s.ok()) << s.error;
    // The menu's sky behind a transparent main panel.
    EXPECT_TRUE(skyLike(s.at(640, 10))) << show(s.at(640, 10));
    // PlayButton (0.12, 0.6, 0.3) in the middle, its label lit on it.
    const Rgb play = s.at(495, 375);
    EXPECT_TRUE(play.g > play.r + 60 && play.g > play.b + 40) << show(play);
    double mean = 0, spread = 0;
    s.stats(560, 370, 720, 430, mean, spread);
    EXPECT_GT(spread, 30) << "no label on the play button";
    // QuitButton (0.7, 0.18, 0.15) at the bottom right.
    const Rgb quit = s.at(1150, 650);
    EXPECT_TRUE(quit.r > quit.g + 80 && quit.r > quit.b + 80) << show(quit);
    // The title's letters over the sky.
    s.stats(340, 135, 940, 245, mean, spread);
    EXPECT_GT(spread, 25) << "no title";
}

}  // namespace cb::test

namespace cb::test {
namespace {

// The share of a centred box whose pixels pass a colour test.
template <class Pred>
double shareIn(const Shot& s, int x0, int y0, int x1, int y1, Pred pred) {
    int hit = 0, n = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = x0; x < x1; x += 4, ++n) hit += pred(s.at(x, y)) ? 1 : 0;
    return static_cast<double>(hit) / n;
}
// The buses' bodies (data/materials/BusBody.json #F2C12E, BusBodyBlue.json #2E6FD9) under the sun's shading.
bool yellowBody(Rgb c) { return c.r > 70 && c.r > c.b + 50 && c.g > c.b + 35 && c.r >= c.g; }
bool blueBody(Rgb c) { return c.b > 100 && c.b > c.r + 60 && c.b > c.g + 20; }

TEST(ScreenshotStep, ShowroomFramesTheYellowBusWithItsSelectButtonAndStatBars) {
    Shot s("showroom.png");
    ASSERT_TRUE(s.ok()) << s.error;
    // Bus 0 stands on the turntable in the middle of the picture.
    EXPECT_GT(shareIn(s, 440, 260, 840, 460, yellowBody), 0.25) << show(s.at(640, 360));
    // The showroom's backdrop, not the menu's sky, behind it.
    EXPECT_FALSE(skyLike(s.at(640, 120))) << show(s.at(640, 120));
    // SelectButton (0.12, 0.6, 0.3) at the bottom right: the bus is owned.
    const Rgb select = s.at(1000, 660);
    EXPECT_TRUE(select.g > select.r + 60 && select.g > select.b + 40) << show(select);
    // NextButton's grey on the right; PrevButton is hidden at the first bus.
    const Rgb next = s.at(1180, 340);
    EXPECT_TRUE(std::abs(next.r - next.b) < 30 && next.r > 50) << show(next);
    // The speed bar is filling from its left end.
    const Rgb bar = s.at(190, 130);
    EXPECT_GT(bar.r + bar.g + bar.b, 450) << show(bar);
}

TEST(ScreenshotStep, ShowroomNextShowsTheBlueBusWithItsBuyButton) {
    Shot s("showroom_next.png");
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_GT(shareIn(s, 440, 260, 840, 460, blueBody), 0.15) << show(s.at(640, 360));
    EXPECT_LT(shareIn(s, 440, 260, 840, 460, yellowBody), 0.02);
    // BuyButton (0.9, 0.5, 0.1) in the select button's place, with its price on it.
    const Rgb buy = s.at(1000, 660);
    EXPECT_TRUE(buy.r > buy.g + 50 && buy.g > buy.b + 40) << show(buy);
    double mean = 0, spread = 0;
    s.stats(1000, 635, 1240, 685, mean, spread);
    EXPECT_GT(spread, 25) << "no price on the buy button";
    // PrevButton is back on the left.
    const Rgb prev = s.at(100, 340);
    EXPECT_TRUE(std::abs(prev.r - prev.b) < 30 && prev.r > 50) << show(prev);
}

}  // namespace
}  // namespace cb::test
