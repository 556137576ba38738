#pragma once
// A picture for an Image: a texture, whole or a rectangle of it.
//
// In data a sprite field names either an image file (the whole picture is the
// sprite) or a sprite file, sprites/<name>.json:
//   {"texture": "sprites/atlas.png", "rect": [x, y, width, height],
//    "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [left, bottom, right, top]}
// where only "texture" is required. Rectangles are in pixels from the
// picture's top-left corner, as image editors show them.
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/ui/texture.h"

namespace cb {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "sprite";

    std::shared_ptr<Texture> texture;
    PixelRect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels: the parts a sliced image keeps unstretched

    // A sprite of `rect` (the whole texture when its size is zero); null with
    // `error` when the texture is missing or the rectangle leaves it.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                          float pixelsPerUnit, std::string& error);
    // An image file or a sprite file of the data folder (see above).
    static std::shared_ptr<Sprite> load(const std::string& path, std::string& error);
};

}  // namespace cb
