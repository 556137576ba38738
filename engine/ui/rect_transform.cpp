/*
 * Answers rectangle queries through placementOf and turns a wanted size into a sizeDelta.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"

namespace cb {

UiRect RectTransform::rect() const { return placementOf(*gameObject()).local; }

UiRect RectTransform::screenRect() const { return placementOf(*gameObject()).screen(); }

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    const Transform* parent = transform()->parent();
    const Vec2 parentSize = parent ? placementOf(*parent->gameObject()).local.size() : Screen::size();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // sizeDelta holds what goes beyond the anchor span: with a parent 200 wide, anchors at 0.25
    // and 0.75 and a size of 150, it becomes 150 - 100 = 50.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::fields(FieldVisitor& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

}  // namespace cb
