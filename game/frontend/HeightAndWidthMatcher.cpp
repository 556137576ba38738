/*
 * Runs until one frame finds the image and both rectangles, then sets the width and latches
 * isSetted so later frames return at once.
 */
#include "game/frontend/HeightAndWidthMatcher.h"

namespace cb {

void HeightAndWidthMatcher::Update() {
    if (isSetted) return;
    if (!_image) _image = gameObject()->getComponent<Image>();
    if (!_image) return;  // try again next frame
    auto* rect = _image->gameObject()->getComponent<RectTransform>();
    Transform* parent = _image->transform()->parent();
    auto* parentRect = parent ? parent->gameObject()->getComponent<RectTransform>() : nullptr;
    if (!rect || !parentRect) return;
    _image->preserveAspect = true;
    // A parent 200 high gives a width of 200.
    rect->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, parentRect->rect().size().y);
    isSetted = true;
}

}  // namespace cb
