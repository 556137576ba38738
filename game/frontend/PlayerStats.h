#pragma once
// Shows the stored profile (portrait, flag, name) each time it is shown.
#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class PlayerStats : public Behaviour {
public:
    Ref<Image> playerpicture;
    Ref<Image> Flagpicture;
    Ref<Text> playerName;

    void fields(FieldVisitor& f) override;
    void OnEnable() override;
};

}  // namespace cb
