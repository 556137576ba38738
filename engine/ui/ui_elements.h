#pragma once
// The UI model: elements hold state that drawing and input read. Nothing here draws.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace cb {

// Anything a pointer can press: the topmost interactable graphic under it.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    void fields(FieldVisitor& f) override;
};

// A filled image: fillAmount runs from 0 (empty) to 1 (full).
class Image : public Graphic {
public:
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    void setFillAmount(float v);
    void fields(FieldVisitor& f) override;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;
    void fields(FieldVisitor& f) override;
};

class Button : public Behaviour {
public:
    bool interactable = true;
    Event onClick;
    // A press: raises onClick when the button can be pressed. False if it could not.
    bool press();
    void fields(FieldVisitor& f) override;
};

}  // namespace cb
