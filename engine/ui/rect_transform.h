#pragma once
// The UI rectangle of an object, next to its Transform: anchored in the
// parent's rectangle, offset from the anchors, sized, with a pivot. An object
// under a canvas without one fills its parent. The RectTransform of a root
// canvas is ignored (the canvas covers the screen).
#include "engine/core/component.h"
#include "engine/ui/ui_layout.h"

namespace cb {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // Fractions of the parent's rectangle; (0, 0) is its bottom-left corner.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // Fraction of this rectangle that sits at the anchored position.
    Vec2 pivot{0.5f, 0.5f};
    // From the anchors' reference point (placed by the pivot) to the pivot, in units.
    Vec2 anchoredPosition{0, 0};
    // Size beyond the span of the anchors, in units.
    Vec2 sizeDelta{100, 100};

    // This rectangle in its own units, relative to the pivot.
    UiRect rect() const;
    // This rectangle in screen pixels for the current screen size.
    UiRect screenRect() const;
    // Makes the rectangle `size` units along one axis, keeping the anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);

    void fields(FieldVisitor& f) override;
};

}  // namespace cb
