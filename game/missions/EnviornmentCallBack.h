#pragma once
#include "engine/core/engine.h"

namespace cb {

// In every city scene: once the city is in, the level run begins.
class EnviornmentCallBack : public Behaviour {
public:
    void Awake() override;
};

}  // namespace cb
