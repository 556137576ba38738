#pragma once
#include "engine/core/engine.h"

namespace cb {

// Keeps the minimap camera 20 units above the bus.
class MiniMapCam : public Behaviour {
public:
    Ref<Transform> player;
    void fields(FieldVisitor& f) override { f("player", player); }
    void Start() override;
    void Update() override;
};

}  // namespace cb
