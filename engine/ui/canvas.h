#pragma once
// The root of a UI tree drawn over the screen. Its content is laid out in
// reference units (1280 × 720 by default) and scaled to the screen; canvases
// with a higher sortingOrder lie on top.
#include "engine/core/component.h"
#include "engine/ui/unit_float.h"

namespace cb {

class Canvas : public Behaviour {
public:
    enum class ScaleMode : int {
        ConstantPixelSize = 0,    // one unit is `scaleFactor` pixels
        ScaleWithScreenSize = 1,  // the reference resolution is stretched to the screen
    };

    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    // 0 follows the screen's width, 1 its height, values between blend the two.
    UnitFloat matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;

    // Screen pixels per reference unit for a screen of this size.
    float screenScale(Vec2 screenSize) const;
    // False for a canvas placed inside another one; it then lays out and sorts
    // as part of its parent canvas.
    bool isRootCanvas() const;

    void fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cb
