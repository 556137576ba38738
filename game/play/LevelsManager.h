#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace cb {

// A record of a template's stops; nothing reads it while a level runs.
class LevelsManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> busPoints;
    void fields(FieldVisitor& f) override { f("busPoints", busPoints); }
};

}  // namespace cb
