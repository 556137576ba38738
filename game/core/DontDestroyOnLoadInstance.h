#pragma once
#include "engine/core/engine.h"

namespace cb {

// Marks its own object to survive scene changes.
class DontDestroyOnLoadInstance : public Behaviour {
public:
    void Awake() override;
};

}  // namespace cb
