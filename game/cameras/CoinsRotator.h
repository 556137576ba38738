#pragma once
// Spins every child coin about its own vertical, 100 degrees a second.
#include <vector>

#include "engine/core/engine.h"

namespace cb {

class CoinsRotator : public Behaviour {
public:
    std::vector<Ref<Transform>> coins;

    void fields(FieldVisitor& f) override { f("coins", coins); }
    void Start() override;
    void Update() override;
};

}  // namespace cb
