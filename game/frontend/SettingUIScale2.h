#pragma once
// Grows or shrinks an element a step every frame until a marker on it meets a
// reference point, by the quadrant the marker is in. SettingUIScale is the
// same with its own transform as the marker and a fixed step.
#include "engine/core/engine.h"

namespace cb {

class SettingUIScale2 : public Behaviour {
public:
    bool _enabled = false;
    bool debugMode = false;
    Ref<GameObject> objectToScale;
    int scaleType = 0;
    Ref<Transform> referenceObjectTransform;
    Ref<Transform> m_Transform;  // the marker, taken on creation
    Vec3 scaleVector{0.01f, 0.01f, 0.01f};

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override { f("m_Transform", m_Transform); }
    void Awake() override { m_Transform = transform(); }
    void Update() override;

    // +1 grow, -1 shrink, 0 leave: the rule of the quadrant of `p` about `r`.
    static int Direction(Vec3 p, Vec3 r, int scaleType);
};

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
