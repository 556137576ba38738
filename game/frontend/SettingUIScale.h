#pragma once
// SettingUIScale2 with its own transform as the marker, read afresh every
// frame, and a fixed step of 0.01 on every axis.
#include "engine/core/engine.h"

namespace cb {

class SettingUIScale : public Behaviour {
public:
    bool _enabled = false;
    bool debugMode = false;
    Ref<GameObject> objectToScale;
    int scaleType = 0;
    Ref<Transform> referenceObjectTransform;

    void fields(FieldVisitor& f) override;
    void Update() override;
};

}  // namespace cb
