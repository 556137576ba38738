#pragma once
#include "engine/core/engine.h"

namespace cb {

// Called by a school bus's animation: show the kids, then hide the bus.
class SchoolBus : public Behaviour {
public:
    Ref<GameObject> kids;
    void fields(FieldVisitor& f) override { f("kids", kids); }
    static void methods(MethodTable& m);
    void enableKids();
    void disableaBus();
};

}  // namespace cb
