#pragma once
// An on-screen pedal or steering button: held while a pointer that went down
// on it stays down, wherever it has slid to. Every finger is a pointer of its
// own, so two fingers on one pedal hold it until the last one lifts.
#include "engine/ui/selectable.h"

namespace cb {

class VehicleButton : public Selectable {
public:
    // Held, and still usable (a button hidden or switched off lets go).
    bool held() const;

    void OnDisable() override;
    void state(FieldVisitor& f) override;
};

}  // namespace cb
