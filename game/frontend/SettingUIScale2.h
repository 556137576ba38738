#pragma once
// Grows or shrinks an element a step every frame until a marker on it meets a
// reference point, by the quadrant the marker is in.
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
    // One frame of the rule, for this component and its sister.
    static void ScaleTowards(bool enabled, bool debugMode, const Ref<GameObject>& target, int scaleType,
                             const Ref<Transform>& reference, Transform* marker, Vec3 by);
};

}  // namespace cb
