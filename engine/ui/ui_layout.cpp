/*
 * Computes where an element lies on the screen by composing placements from the top of its tree
 * downward. Each placement pairs a rectangle in the element's own units with an origin and scale
 * that map it to pixels. The outermost canvas restarts the chain from the screen size, and each
 * child is then derived from its parent's placement alone. Nothing is cached, so each query walks
 * up the whole parent chain.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/screen.h"

namespace cb {
namespace {

// `underCanvas` tells the caller whether `go` or something above it is a canvas,
// so only the outermost canvas resets the layout to the screen.
UiPlacement place(const GameObject& go, Vec2 screen, bool& underCanvas) {
    bool parentUnder = false;
    Transform* parent = go.transform()->parent();
    // The parent is resolved first, since only its answer tells whether a canvas found here is the
    // outermost one.
    const UiPlacement base = parent ? place(*parent->gameObject(), screen, parentUnder) : screenPlacement(screen);
    if (!parentUnder)
        if (const Canvas* c = go.getComponent<Canvas>()) {
            underCanvas = true;
            return canvasPlacement(*c, screen);
        }
    underCanvas = parentUnder;
    return childPlacement(base, go);
}

}  // namespace

UiRect UiPlacement::screen() const {
    const Vec2 a = toScreen(local.min), b = toScreen(local.max);
    return UiRect{glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors
}

// With 800 x 600 the rectangle runs from (-400, -300) to (400, 300) and the origin is (400, 300),
// so its lower corner maps to (0, 0).
UiPlacement screenPlacement(Vec2 screenSize) {
    UiPlacement p;
    p.local = UiRect{-screenSize * 0.5f, screenSize * 0.5f};
    p.origin = screenSize * 0.5f;
    return p;
}

UiPlacement canvasPlacement(const Canvas& canvas, Vec2 screenSize) {
    const float s = canvas.screenScale(screenSize);
    // At scale 2 a 1920 x 1080 screen is 960 x 540 units. The scale must not be zero.
    const Vec2 size = screenSize / s;
    UiPlacement p;
    p.local = UiRect{-size * 0.5f, size * 0.5f};
    p.origin = screenSize * 0.5f;
    p.scale = Vec2{s, s};
    return p;
}

UiPlacement childPlacement(const UiPlacement& parent, const GameObject& child) {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0}, anchored{0, 0};
    if (const RectTransform* rt = child.getComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
        anchored = rt->anchoredPosition;
    }
    const Vec2 parentSize = parent.local.size();
    // The anchors are fractions of the parent's size. Equal anchors give a span of 0, so sizeDelta
    // is the whole size; anchors 0 and 1 stretch, so a sizeDelta of -20 in a parent 200 wide gives
    // 180.
    const Vec2 cornerMin = parent.local.min + anchorMin * parentSize;
    const Vec2 span = (anchorMax - anchorMin) * parentSize;
    const Vec2 size = span + sizeDelta;
    // The pivot is placed along the anchor span, not the final size. In a 200 x 100 parent centred
    // on its origin, anchors and pivot at (1, 1) with an offset of (-10, -10) give (90, 40).
    const Vec2 pivotInParent = cornerMin + span * pivot + anchored;
    const Vec3 s = child.transform()->localScale();

    UiPlacement p;
    p.local.min = -pivot * size;
    p.local.max = p.local.min + size;
    // The parent's scale applies to the offset, while the child's own scale enters only on the
    // next line and so leaves its pivot in place.
    p.origin = parent.toScreen(pivotInParent);
    p.scale = parent.scale * Vec2{s.x, s.y};
    return p;
}

UiPlacement placementOf(const GameObject& go) {
    bool underCanvas = false;
    return place(go, Screen::size(), underCanvas);
}

}  // namespace cb
