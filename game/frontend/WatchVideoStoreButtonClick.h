#pragma once
// Opens the video store's panel from any button.
#include "engine/core/engine.h"
#include "engine/ui/button.h"

namespace cb {

class WatchVideoStoreButtonClick : public Behaviour {
public:
    Ref<Button> _button;  // its own object's button when not set

    void fields(FieldVisitor& f) override { f("_button", _button); }
    void Awake() override;
};

}  // namespace cb
