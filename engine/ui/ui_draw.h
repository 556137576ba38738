#pragma once
// Paints the UI model into a Dear ImGui draw list (shapes, textured quads and
// text, no ImGui widgets): canvases bottom first, each tree in order, parents
// under their children. Rectangles come from the layout, so a resized window
// keeps the UI laid out; text scales with the canvas.
#include <functional>
#include <string_view>

struct ImDrawList;
struct ImFont;

namespace cb {

class Texture;
class UiRoot;
class UiInput;

class UiPainter {
public:
    // Texture ids for the draw list: an image's pixels, or a render target by
    // name (0 when it has not been drawn yet).
    using TextureId = void*;
    struct Textures {
        std::function<TextureId(const Texture&)> image;
        std::function<TextureId(std::string_view)> target;
        TextureId white = nullptr;  // plain rectangles
    };
    // `font` was rasterised at `fontPixels`; texts scale from there. Texts
    // well above that size take `large`, a larger rasterisation, when given:
    // big titles stay sharp instead of blurring up from small glyphs.
    UiPainter(ImFont* font, float fontPixels, Textures textures, ImFont* large = nullptr);

    // `input` (may be null) tells which control is held down, for its tint.
    void paint(UiRoot& root, const UiInput* input, float screenHeight, ImDrawList& out);

private:
    ImFont* font_;
    float fontPixels_;
    ImFont* large_;
    Textures textures_;
};

}  // namespace cb
