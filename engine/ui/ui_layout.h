#pragma once
// Where UI elements are on the screen.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and
// y up, the way the layout was authored (anchor (0, 0) is the bottom-left
// corner). Pointer positions given to the engine use the same form; the
// window flips its y before queuing them.
#include "engine/core/math.h"

namespace cb {

class Canvas;
class GameObject;

struct UiRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Half-open, so a point on the edge two neighbours share hits only one.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

// An element's rectangle in its own units (relative to its pivot, before its
// scale) and the map from those units to screen pixels.
struct UiPlacement {
    UiRect local;
    Vec2 origin{0, 0};  // screen position of the pivot
    Vec2 scale{1, 1};   // screen pixels per unit
    UiRect screen() const;
    Vec2 toScreen(Vec2 localPoint) const { return origin + scale * localPoint; }
};

// The whole screen at one pixel per unit: what objects outside any canvas get.
UiPlacement screenPlacement(Vec2 screenSize);
// A root canvas covers the screen in reference units.
UiPlacement canvasPlacement(const Canvas& canvas, Vec2 screenSize);
// A child laid out in its parent's rectangle by its RectTransform; a child
// without one fills its parent. The Transform's local scale (x, y) scales the
// child and everything under it about its pivot; the Transform's position and
// rotation play no part in UI layout.
UiPlacement childPlacement(const UiPlacement& parent, const GameObject& child);
// Walks up to the root canvas for the current screen size. A canvas nested in
// another lays out as a plain element of its parent.
UiPlacement placementOf(const GameObject& go);

}  // namespace cb
