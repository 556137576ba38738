#pragma once
// Makes an image as wide as its parent is high, once.
#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class HeightAndWidthMatcher : public Behaviour {
public:
    Ref<Image> _image;  // its own object's image when not set
    bool isSetted = false;

    void fields(FieldVisitor& f) override {
        f("_image", _image);
        f("isSetted", isSetted);
    }
    void Update() override;
};

}  // namespace cb
