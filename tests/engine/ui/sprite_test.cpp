// Sprites from data: whole images or rectangles sharing one texture, a bad
// sprite stops the scene naming object, field and reason, and the game's own load.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

class SpriteTest : public UiTest {};

TEST_F(SpriteTest, SpriteFieldsLoadWholeImagesOrRectanglesSharingOneTexture) {
    // Whole and Again name the same image, Part names a JSON sprite that cuts a rectangle out of
    // that image, and Raw takes the image as a bare texture.
    Json doc = Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Whole", "components": [{"type": "Image", "sprite": "sprites/tiny.png"}]},
        {"name": "Again", "components": [{"type": "Image", "sprite": "sprites/tiny.png"}]},
        {"name": "Part", "components": [{"type": "Image", "sprite": "sprites/tiny_right.json"}]},
        {"name": "Raw", "components": [{"type": "RawImage", "texture": "sprites/tiny.png"}]}]}]})");
    std::string loadError;
    ASSERT_TRUE(engine().loadSceneFromJson(doc, "sprites", LoadSceneMode::Single, loadError)) << loadError;
    // Plain pointers are enough for comparing identity; the Image components keep the sprites
    // alive while the scene is loaded.
    const Sprite* whole = get<Image>("Canvas/Whole").sprite.get();
    const Sprite* part = get<Image>("Canvas/Part").sprite.get();
    ASSERT_TRUE(whole && part);
    // The same object, not just an equal one: the second use of a path does not make a second
    // sprite.
    EXPECT_EQ(whole, get<Image>("Canvas/Again").sprite.get());
    EXPECT_EQ(whole->rect, (PixelRect{0, 0, 2, 2}));
    // Starts at x 1 and is one pixel wide and two high: the right column of the 2 x 2 image.
    EXPECT_EQ(part->rect, (PixelRect{1, 0, 1, 2}));
    EXPECT_EQ(part->pivot, (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(part->pixelsPerUnit, 32);
    EXPECT_EQ(part->texture, whole->texture);
    EXPECT_EQ(get<RawImage>("Canvas/Raw").texture, whole->texture);
    // The dump gives back the path from the data rather than the contents of the sprite.
    EXPECT_EQ(dumpComponent(get<Image>("Canvas/Part"))["sprite"], "sprites/tiny_right.json");
}

TEST_F(SpriteTest, ABadSpriteStopsTheSceneNamingObjectFieldAndReason) {
    struct Case {
        const char* sprite;
        const char* reason;
    };
    // In the rectangle case 1 + 4 reaches 5, past the 2 pixels the texture has.
    const Case cases[] = {
        {"sprites/not_an_image.png", "not a PNG or JPEG image"},
        {"sprites/tiny_bad_rect.json", "the rectangle 1, 1, 4 x 4 does not lie within the 2 x 2 texture"},
        {"sprites/tiny_bad_key.json", "unknown key 'rectangle'"},
        {"sprites/missing.json", "the file does not exist"},
    };
    for (const Case& c : cases) {
        // Braced name and value pairs become an object, so the lists are spelt with Json::array.
        // The sprite sits on a child, which makes the error prove the full path, Canvas/Icon, and
        // not just a name.
        Json doc = {{"objects", Json::array({{{"name", "Canvas"},
                                              {"children", Json::array({{{"name", "Icon"},
                                                                         {"components", Json::array({{{"type", "Image"},
                                                                                                      {"sprite", c.sprite}}})}}})}}})}};
        std::string err;
        EXPECT_FALSE(engine().loadSceneFromJson(doc, "bad", LoadSceneMode::Single, err));
        EXPECT_NE(err.find("object 'Canvas/Icon': component 'Image': field 'sprite'"), std::string::npos) << err;
        // Compared as a part of the message, so the wording around the reason may change without
        // failing the test.
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST_F(SpriteTest, TheGameDefaultSpritesLoad) {
    EngineConfig cfg = defaultConfig();
    // Switches from the test data to the game's own folder; the config is read at the restart, so
    // this has to come first.
    cfg.dataDir = repoPath("data");
    restart(cfg);
    registerUiComponents();
    for (const char* path : {"sprites/white.png", "sprites/fill_bar.png", "sprites/fill_bar.json"}) {
        std::string err;
        // Not an assert, so one sprite that fails to load does not hide the others.
        EXPECT_TRUE(Sprite::load(path, err)) << path << ": " << err;
    }
    std::string err;
    auto bar = Sprite::load("sprites/fill_bar.json", err);
    ASSERT_TRUE(bar);
    // The bar's border is 8 on two of its sides and 0 on the other two.
    EXPECT_EQ(bar->border, (Vec4{8, 0, 8, 0}));
}

}  // namespace

}  // namespace cb::test
