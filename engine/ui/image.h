#pragma once
// A sprite in a rectangle, optionally filled part-way (progress bars, rating
// stars, dwell timers).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/unit_float.h"

namespace cb {

class Image : public Graphic {
public:
    enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of `color`
    Type imageType = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where filling starts: for Horizontal 0 left, 1 right; Vertical 0 bottom,
    // 1 top; radial fills 0–3 (bottom, right, top, left edge or corner).
    int fillOrigin = 0;
    bool fillClockwise = true;
    UnitFloat fillAmount = 1.0f;  // 0 empty … 1 full, clamped on every write
    bool preserveAspect = false;
    // Rounds the corners of a Simple or a Horizontal / Vertical Filled image,
    // in reference units (at most half its shorter side: a pill or a disc).
    float cornerRadius = 0;

    void setFillAmount(float v) { fillAmount = v; }
    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
};

}  // namespace cb
