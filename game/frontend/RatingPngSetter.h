#pragma once
// Fills a rating's stars to between 83 and 100 percent each time it shows.
#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class RatingPngSetter : public Behaviour {
public:
    Ref<Image> ratingImage;

    void fields(FieldVisitor& f) override { f("ratingImage", ratingImage); }
    void OnEnable() override;
};

}  // namespace cb
