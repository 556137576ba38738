#pragma once
// Finds paths over the navigation mesh from where its object stands and, when
// `updatePosition` is set and it is not stopped, walks the object along them:
// on its own, or in the crowd (with `joinCrowd`), which steers its members
// around each other.
//
// setDestination is meant to be called every frame: it searches again only
// when the agent or the destination left the polygons of the current path.
// Moving the object from outside (a parent, a script, a respawn) places the
// agent where the object now is.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

struct NavAgentState;

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's pivot above the mesh
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;
    bool joinCrowd = false;

    NavMeshAgent();
    // Copies settings only: a copy starts with no path, off the mesh.
    ~NavMeshAgent() override;

    void fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Asks for a path from the agent to the mesh point nearest `target`.
    // False when the agent is disabled or off the mesh, or no part of the mesh
    // lies near the target; the path is then cleared.
    bool setDestination(const Vec3& target);
    Vec3 destination() const;
    void resetPath();
    // Places the agent (and its object) at the mesh point nearest `p`, with no
    // path. False, changing nothing, when there is no mesh near `p`.
    bool warp(const Vec3& p);

    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // The path's corners in world space: the agent's own position first, the
    // destination (or the end of a partial path) last. Empty without a path.
    const std::vector<Vec3>& corners() const;
    float remainingDistance() const;
    Vec3 velocity() const;
    // Where the agent stands on the mesh; places it first if the object moved.
    bool isOnNavMesh();
    Vec3 nextPosition() const;
    bool inCrowd() const;

    // Called by the navigation system once a frame.
    void simulate(float dt);
    void afterCrowdUpdate(float dt);
    // The mesh changed under the agent: its polygons and crowd slot are gone.
    void meshChanged();

private:
    bool place();
    bool planIfNeeded();
    bool snapTarget();
    void refreshCorners() const;
    void writeTransform(float dt, const Vec3& heading);
    void joinCrowdIfWanted();
    void pushCrowdParams();
    bool pathUsable() const;

    std::unique_ptr<NavAgentState> s_;
};

}  // namespace cb
