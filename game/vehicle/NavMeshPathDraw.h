#pragma once
// The route line: a wide line on the road from the bus to the current target,
// along the walkable navigation mesh, redrawn a little more than once a second.
#include <vector>

#include "engine/core/engine.h"

namespace cb {

class LineRenderer;
class NavMeshAgent;

class NavMeshPathDraw : public Behaviour {
public:
    static inline Ref<NavMeshPathDraw> instance;
    Ref<Transform> target;

    void fields(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void ChangeTarget(Transform* t) { target = t; }
    void DrawPath();
    // The path the line shows, as its agent has it now: corners in the world
    // from the bus to the target; empty before there is one.
    const std::vector<Vec3>& path() const;

private:
    Ref<NavMeshAgent> agent;
    Ref<LineRenderer> lineRenderer;
    Ref<Transform> m_Transform;
    float drawPathTimer = 0;
};

}  // namespace cb
