#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace cb {

// The people waiting at a pick point: they stand still and their places are kept.
class pickpointcontroller : public Behaviour {
public:
    std::vector<Ref<GameObject>> Humans;
    std::vector<Ref<Transform>> pickHumansPOs;

    void fields(FieldVisitor& f) override;
    void Awake() override;
};

}  // namespace cb
