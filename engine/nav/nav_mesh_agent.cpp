/*
 * Keeps one agent's position, polygon and path in step with its object and the current mesh.
 * place() comes first: it syncs the system, throws away polygons of an older mesh version and
 * accounts for outside moves; the planning and movement steps rely on what it sets. An agent on
 * its own then goes through planIfNeeded(), refreshCorners() and moveAlong() inside simulate(). A
 * crowd member only pushes its parameters there, and its new position is read back in
 * afterCrowdUpdate(). Both routes end in writeTransform(), which records the object's position so
 * that the agent's own step is not taken for an outside move.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>
#include <limits>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_system.h"

namespace cb {

namespace {

// How far from the destination the mesh is looked for: a stop's marker may
// stand on the pavement beside the road the mesh covers.
constexpr Vec3 kDestinationReach{10.0f, 5.0f, 10.0f};
// An object this close to where the agent left it has not been moved.
constexpr float kMovedEpsilon = 1e-4f;


// Slides from `from` toward `to` over the mesh, stopping at its edges; `ref`
// becomes the polygon it ends on, `out` the point, at the mesh's height.
bool moveAlong(dtPolyRef& ref, const Vec3& from, const Vec3& to, float out[3]) {
    NavMeshSystem& sys = NavMeshSystem::get();
    dtNavMeshQuery* q = sys.query();
    // The polygon may belong to a mesh that has since changed, so it is checked before Detour
    // walks from it.
    if (!q || !q->isValidPolyRef(ref, &sys.filter())) return false;
    dtPolyRef visited[16];
    int n = 0;
    if (dtStatusFailed(q->moveAlongSurface(ref, &from.x, &to.x, &sys.filter(), out, visited, &n, 16)) || n <= 0)
        return false;
    // The visited polygons come in walking order, so the last one holds the end point. `ref` is
    // written only after success; a failed call leaves the caller's polygon alone.
    ref = visited[n - 1];
    // moveAlongSurface does not project its result onto the surface, so the height is read
    // separately; if that fails, the height it gave stays.
    float h;
    if (dtStatusSucceed(q->getPolyHeight(ref, out, &h))) out[1] = h;
    return true;
}

}  // namespace

// `ref` and `pos` mean something only while `placed` is true. Polygon references hold for one mesh
// version only, and 0 stands for none.
struct NavAgentState {
    // Where the agent stands.
    bool placed = false;
    dtPolyRef ref = 0;
    Vec3 pos{0, 0, 0};
    Vec3 seen{0, 0, 0};  // the object's position the agent last accounted for
    // The mesh version the references below were taken from; place() drops them when the system's
    // version differs.
    std::uint64_t version = 0;

    // Where it is going.
    bool hasTarget = false;
    // The point as the caller gave it. It outlives a mesh change, so `target`, its snapped
    // counterpart, can be found again.
    Vec3 requested{0, 0, 0};
    Vec3 target{0, 0, 0};
    dtPolyRef targetRef = 0;

    // Its own path (when not in the crowd).
    std::vector<dtPolyRef> path;
    dtPolyRef plannedFor = 0;  // targetRef the path was searched for
    bool partial = false;
    // Where the walk ends: `target` for a complete path, the nearest point on the last polygon for
    // a partial one.
    Vec3 pathEnd{0, 0, 0};

    // A cache filled from const getters, hence mutable; whatever changes the position, the path or
    // the target must set `cornersDirty`.
    mutable std::vector<Vec3> corners;
    mutable bool cornersDirty = true;

    Vec3 velocity{0, 0, 0};
    // The speed the acceleration limit works from. It is kept apart from `velocity`, which is
    // measured from the distance really covered.
    float speedNow = 0;

    // Its crowd slot.
    int crowdIndex = -1;
    // Kept to compare with the system's current crowd; the slot index counts only while the two
    // are the same.
    dtCrowd* crowd = nullptr;
    // The last target sent to the crowd, so that an unchanged one is not requested again.
    dtPolyRef crowdTargetRef = 0;
    Vec3 crowdTarget{0, 0, 0};
    dtCrowdAgentParams pushed{};
    bool crowdFullTold = false;

    // Reserved to the largest sizes up front, so resizing the path to its maximum for a search
    // does not allocate.
    NavAgentState() {
        path.reserve(NavMeshSystem::kMaxPathPolys);
        corners.reserve(NavMeshSystem::kMaxCorners);
    }
};

NavMeshAgent::NavMeshAgent() : s_(std::make_unique<NavAgentState>()) {}

// Defined here because unique_ptr needs the complete NavAgentState to delete it.
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::fields(FieldVisitor& f) {
    f("speed", speed, atLeast(0));
    f("angularSpeed", angularSpeed, atLeast(0));
    f("acceleration", acceleration, atLeast(0));
    f("stoppingDistance", stoppingDistance, atLeast(0));
    f("autoBraking", autoBraking);
    f("radius", radius, above(0));
    f("height", height, above(0));
    f("baseOffset", baseOffset, finite());
    f("updatePosition", updatePosition);
    f("updateRotation", updateRotation);
    f("isStopped", isStopped);
    f("joinCrowd", joinCrowd);
}

void NavMeshAgent::OnEnable() {
    // Placed lazily: the scene's mesh may not be built yet.
    if (NavMeshSystem* sys = NavMeshSystem::find()) sys->addAgent(*this);
    s_->placed = false;
}

// meshChanged() gives back the crowd slot and clears the path but keeps the destination, so that
// is dropped separately; an agent enabled again starts with nowhere to go.
void NavMeshAgent::OnDisable() {
    meshChanged();
    s_->hasTarget = false;
    if (NavMeshSystem* sys = NavMeshSystem::find()) sys->removeAgent(*this);
}

void NavMeshAgent::meshChanged() {
    NavAgentState& s = *s_;
    if (s.crowdIndex >= 0) {
        NavMeshSystem* sys = NavMeshSystem::find();
        // The slot is given back only if the system still has the same crowd. Otherwise the stored
        // pointer is dropped without being followed.
        if (sys && s.crowd == sys->crowd()) s.crowd->removeAgent(s.crowdIndex);
    }
    s.crowdIndex = -1;
    s.crowd = nullptr;
    s.placed = false;
    s.ref = 0;
    // `hasTarget` stays set, and the 0 tells snapTarget() to look the destination up on the new
    // mesh.
    s.targetRef = 0;  // looked up again from `requested`
    s.path.clear();
    s.plannedFor = 0;
    s.partial = false;
    s.velocity = Vec3(0);
    s.speedNow = 0;
    s.cornersDirty = true;
}

bool NavMeshAgent::inCrowd() const {
    if (s_->crowdIndex < 0) return false;
    NavMeshSystem* sys = NavMeshSystem::find();
    return sys && s_->crowd == sys->crowd();
}

// Brings the agent up to date with the mesh and its object; true when it stands on the mesh. While
// nothing has changed this costs one distance check, so it can run on each call.
bool NavMeshAgent::place() {
    NavAgentState& s = *s_;
    NavMeshSystem& sys = NavMeshSystem::get();
    sys.sync();
    if (s.version != sys.version()) {
        meshChanged();
        s.version = sys.version();
    }
    if (!sys.hasMesh()) return false;

    const Vec3 objectAt = transform()->position();
    if (s.placed && glm::distance(objectAt, s.seen) <= kMovedEpsilon) return true;

    // Moved from outside, or never placed.
    const Vec3 foot = objectAt - Vec3(0, baseOffset, 0);
    // The search box grows with the agent but has a floor: radius 0.5 and height 2 give (1, 2, 1),
    // radius 0.8 gives 1.6 sideways.
    const Vec3 reach(std::max(2 * radius, 1.0f), std::max(height, 2.0f), std::max(2 * radius, 1.0f));
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (sys.nearest(foot, reach, ref, onMesh)) {
        s.ref = ref;
        s.pos = onMesh;
    } else if (float out[3]; s.placed && moveAlong(s.ref, s.pos, foot, out)) {
        // Off the mesh: stand at the edge nearest the way it went.
        s.pos = Vec3(out[0], out[1], out[2]);
    } else {
        // `placed` stays false, so the next call tries again even if the object has not moved.
        s.placed = false;
        s.seen = objectAt;
        return false;
    }
    s.placed = true;
    s.seen = objectAt;
    s.cornersDirty = true;

    if (inCrowd()) {
        // The crowd has no teleport: take a fresh slot where the object now is.
        s.crowd->removeAgent(s.crowdIndex);
        s.crowdIndex = -1;
        s.crowd = nullptr;
        joinCrowdIfWanted();
    } else if (!s.path.empty()) {
        // Still on the path: drop what lies behind; off it: search again.
        auto it = std::find(s.path.begin(), s.path.end(), s.ref);
        // The path must begin with the polygon the agent stands on; planIfNeeded() compares its
        // front with `ref`. Clearing `plannedFor` forces a new search.
        if (it == s.path.end())
            s.plannedFor = 0;
        else
            s.path.erase(s.path.begin(), it);
    }
    return true;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    if (!isActiveAndEnabled() || !isFinite(target)) return false;
    NavAgentState& s = *s_;
    if (!place()) {
        resetPath();
        return false;
    }
    NavMeshSystem& sys = NavMeshSystem::get();
    dtPolyRef targetRef = 0;
    Vec3 onMesh;
    if (!sys.nearest(target, kDestinationReach, targetRef, onMesh)) {
        resetPath();
        return false;
    }
    s.hasTarget = true;
    s.requested = target;
    s.target = onMesh;
    s.targetRef = targetRef;
    s.cornersDirty = true;

    if (joinCrowd) joinCrowdIfWanted();
    if (inCrowd()) {
        // Each request makes the crowd start on the target anew, so repeating it every frame would
        // keep the path pending. Moves of up to 1 cm within the same polygon are ignored.
        if (s.crowdTargetRef != targetRef || glm::distance(s.crowdTarget, onMesh) > 0.01f) {
            s.crowd->requestMoveTarget(s.crowdIndex, targetRef, &onMesh.x);
            s.crowdTargetRef = targetRef;
            s.crowdTarget = onMesh;
        }
        return true;
    }
    // The target may have moved inside its polygon, in which case the path is reused and only its
    // end shifts. A partial path ends elsewhere, so its end is left alone.
    if (!s.partial) s.pathEnd = onMesh;
    return planIfNeeded();
}

bool NavMeshAgent::planIfNeeded() {
    NavAgentState& s = *s_;
    if (!s.hasTarget || !s.placed) return false;
    if (!snapTarget()) return false;
    NavMeshSystem& sys = NavMeshSystem::get();
    // The polygons stay right as long as both end polygons are the same, wherever in them the two
    // points lie.
    if (!s.path.empty() && s.plannedFor == s.targetRef && s.path.front() == s.ref) return true;

    // findPath writes into the vector directly, so it is opened to full size first and cut to the
    // `n` polygons found afterwards.
    s.path.resize(NavMeshSystem::kMaxPathPolys);
    int n = 0;
    const dtStatus st = sys.query()->findPath(s.ref, s.targetRef, &s.pos.x, &s.target.x, &sys.filter(), s.path.data(),
                                              &n, NavMeshSystem::kMaxPathPolys);
    if (dtStatusFailed(st) || n <= 0) {
        s.path.clear();
        s.plannedFor = 0;
        s.cornersDirty = true;
        return false;
    }
    s.path.resize(static_cast<std::size_t>(n));
    s.plannedFor = s.targetRef;
    // When the target cannot be reached, or the path outgrows the buffer, Detour still succeeds
    // with a path that leads toward it. A last polygon other than the target's gives that away.
    s.partial = s.path.back() != s.targetRef;
    s.pathEnd = s.target;
    if (s.partial) sys.query()->closestPointOnPoly(s.path.back(), &s.target.x, &s.pathEnd.x, nullptr);
    s.cornersDirty = true;
    return true;
}

bool NavMeshAgent::snapTarget() {
    NavAgentState& s = *s_;
    if (!s.hasTarget) return false;
    if (s.targetRef != 0) return true;
    // The mesh changed since the destination was set: find it again.
    Vec3 onMesh;
    dtPolyRef ref = 0;
    if (!NavMeshSystem::get().nearest(s.requested, kDestinationReach, ref, onMesh)) return false;
    s.targetRef = ref;
    s.target = onMesh;
    if (!s.partial) s.pathEnd = onMesh;
    return true;
}

// The snapped point on the mesh, which can lie some metres from what was passed to
// setDestination().
Vec3 NavMeshAgent::destination() const { return s_->hasTarget ? s_->target : transform()->position(); }

void NavMeshAgent::resetPath() {
    NavAgentState& s = *s_;
    s.hasTarget = false;
    s.targetRef = 0;
    s.path.clear();
    s.plannedFor = 0;
    s.partial = false;
    s.cornersDirty = true;
    if (inCrowd()) {
        s.crowd->resetMoveTarget(s.crowdIndex);
        s.crowdTargetRef = 0;
    }
}

bool NavMeshAgent::warp(const Vec3& p) {
    if (!isActiveAndEnabled() || !isFinite(p)) return false;
    NavMeshSystem& sys = NavMeshSystem::get();
    // The result is ignored on purpose: an agent that is off the mesh may still warp onto it.
    place();  // brings version and crowd slot up to date
    const Vec3 reach(std::max(2 * radius, 1.0f), std::max(height, 2.0f), std::max(2 * radius, 1.0f));
    dtPolyRef ref = 0;
    Vec3 onMesh;
    // Looked up before resetPath(), so a point away from the mesh does not cost the agent its
    // path.
    if (!sys.nearest(p, reach, ref, onMesh)) return false;
    resetPath();
    NavAgentState& s = *s_;
    s.ref = ref;
    s.pos = onMesh;
    s.placed = true;
    s.velocity = Vec3(0);
    s.speedNow = 0;
    transform()->setPosition(onMesh + Vec3(0, baseOffset, 0));
    // Read back from the transform, so the next place() compares against what the object really
    // reports and does not see the warp as an outside move.
    s.seen = transform()->position();
    if (inCrowd()) {
        s.crowd->removeAgent(s.crowdIndex);
        s.crowdIndex = -1;
        s.crowd = nullptr;
        joinCrowdIfWanted();
    }
    return true;
}

// Const, so it cannot sync. While the system has work pending or the versions differ, the stored
// references may be stale and the path counts as unusable until place() has caught up.
bool NavMeshAgent::pathUsable() const {
    const NavAgentState& s = *s_;
    NavMeshSystem* sys = NavMeshSystem::find();
    if (!sys || sys->pending() || sys->version() != s.version || !s.placed || !isActiveAndEnabled()) return false;
    if (inCrowd()) {
        const dtCrowdAgent* ag = s.crowd->getAgent(s.crowdIndex);
        return ag && ag->active && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
    }
    return s.hasTarget && !s.path.empty() && s.plannedFor == s.targetRef && s.path.front() == s.ref;
}

bool NavMeshAgent::hasPath() const { return pathUsable(); }

// Only the crowd spreads its searches over several updates; an agent on its own searches within
// the call and is never pending.
bool NavMeshAgent::pathPending() const {
    if (!inCrowd() || !s_->placed) return false;
    const dtCrowdAgent* ag = s_->crowd->getAgent(s_->crowdIndex);
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!pathUsable()) return NavMeshPathStatus::PathInvalid;
    const bool partial = inCrowd() ? s_->crowd->getAgent(s_->crowdIndex)->partial : s_->partial;
    return partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

void NavMeshAgent::refreshCorners() const {
    const NavAgentState& s = *s_;
    if (!s.cornersDirty) return;
    s.cornersDirty = false;
    s.corners.clear();
    if (!pathUsable()) return;
    NavMeshSystem& sys = *NavMeshSystem::find();
    if (inCrowd()) {
        const dtCrowdAgent* ag = s.crowd->getAgent(s.crowdIndex);
        const float* t = ag->corridor.getTarget();
        sys.straightPath(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]), Vec3(t[0], t[1], t[2]), ag->corridor.getPath(),
                         ag->corridor.getPathCount(), s.corners);
    } else {
        sys.straightPath(s.pos, s.pathEnd, s.path.data(), static_cast<int>(s.path.size()), s.corners);
    }
}

// Without a usable path the cache is left dirty, so it is rebuilt once the path is usable again.
// The returned reference is to that cache, and its contents change with the next rebuild.
const std::vector<Vec3>& NavMeshAgent::corners() const {
    if (!pathUsable()) {
        s_->corners.clear();
        s_->cornersDirty = true;
        return s_->corners;
    }
    refreshCorners();
    return s_->corners;
}

// Infinity without a path, so a check such as "remaining <= stoppingDistance" does not pass for an
// agent that has none.
float NavMeshAgent::remainingDistance() const {
    const std::vector<Vec3>& c = corners();
    if (c.empty()) return std::numeric_limits<float>::infinity();
    float d = 0;
    for (std::size_t i = 1; i < c.size(); ++i) d += glm::distance(c[i - 1], c[i]);
    return d;
}

Vec3 NavMeshAgent::velocity() const { return s_->velocity; }

bool NavMeshAgent::isOnNavMesh() { return isActiveAndEnabled() && place(); }

Vec3 NavMeshAgent::nextPosition() const { return s_->placed ? s_->pos : transform()->position(); }

// Does nothing when the agent already has a slot or is not placed, so it can be called every
// frame. Without a crowd, or with a full one, the agent keeps walking by its own path.
void NavMeshAgent::joinCrowdIfWanted() {
    NavAgentState& s = *s_;
    if (!joinCrowd || s.crowdIndex >= 0 || !s.placed) return;
    dtCrowd* crowd = NavMeshSystem::get().crowd();
    if (!crowd) return;
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    // A stopped agent keeps its slot with a top speed of 0, so the others still steer around it.
    p.maxSpeed = (isStopped || !updatePosition) ? 0.0f : speed;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.0f;
    p.userData = this;
    const int idx = crowd->addAgent(&s.pos.x, &p);
    if (idx < 0) {
        if (!s.crowdFullTold)
            Log::warning(cat("NavMeshAgent on '", gameObject()->path(), "': the crowd is full (",
                             NavMeshSystem::get().crowdCapacity(), " agents); it walks on its own"));
        s.crowdFullTold = true;
        return;
    }
    s.crowdIndex = idx;
    s.crowd = crowd;
    s.pushed = p;
    // A fresh slot knows no target. The stored one is sent again, so changing slots does not lose
    // the destination.
    s.crowdTargetRef = 0;
    if (snapTarget()) {
        crowd->requestMoveTarget(idx, s.targetRef, &s.target.x);
        s.crowdTargetRef = s.targetRef;
        s.crowdTarget = s.target;
    }
}

// Needs a valid slot. Sends the public settings to the crowd when they differ from what it was
// last given.
void NavMeshAgent::pushCrowdParams() {
    NavAgentState& s = *s_;
    const dtCrowdAgent* ag = s.crowd->getAgent(s.crowdIndex);
    float maxSpeed = (isStopped || !updatePosition) ? 0.0f : speed;
    // The crowd slows down at the goal but has no stopping distance: stop it
    // once its last corners reach within that distance.
    if (stoppingDistance > 0 && ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float d = 0;
        const float* prev = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            const float* c = &ag->cornerVerts[3 * i];
            // Measured flat, without height. From (0, 0, 0) over corners (1, 0, 0) and (1, 0, 0.8)
            // it is 1.8, so a stopping distance of 2 halts the agent.
            d += std::sqrt((c[0] - prev[0]) * (c[0] - prev[0]) + (c[2] - prev[2]) * (c[2] - prev[2]));
            prev = c;
        }
        if (d <= stoppingDistance) maxSpeed = 0;
    }
    dtCrowdAgentParams p = s.pushed;
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    // The two ranges are not compared because they follow from the radius.
    if (p.radius != s.pushed.radius || p.height != s.pushed.height || p.maxAcceleration != s.pushed.maxAcceleration ||
        p.maxSpeed != s.pushed.maxSpeed) {
        s.crowd->updateAgentParameters(s.crowdIndex, &p);
        s.pushed = p;
    }
}

void NavMeshAgent::simulate(float dt) {
    NavAgentState& s = *s_;
    if (!place()) {
        s.velocity = Vec3(0);
        return;
    }
    if (joinCrowd) {
        joinCrowdIfWanted();
    } else if (inCrowd()) {
        // Left the crowd: walk on from here by its own path.
        s.crowd->removeAgent(s.crowdIndex);
        s.crowdIndex = -1;
        s.crowd = nullptr;
        // Its own path was not kept up while the crowd moved it, so it must be searched again.
        s.plannedFor = 0;
    }
    if (inCrowd()) {
        pushCrowdParams();
        return;
    }
    // planIfNeeded() stands last, so a stopped agent does not search. The `dt` test also guards
    // the division for the velocity below.
    if (!updatePosition || isStopped || !s.hasTarget || dt <= 0 || !planIfNeeded()) {
        s.velocity = Vec3(0);
        s.speedNow = 0;
        return;
    }
    refreshCorners();
    const std::vector<Vec3>& c = s.corners;
    float remaining = 0;
    for (std::size_t i = 1; i < c.size(); ++i) remaining += glm::distance(c[i - 1], c[i]);
    // The end of a partial path is not the destination, so the agent walks right up to it and the
    // stopping distance is not taken off.
    const float travel = s.partial ? remaining : remaining - stoppingDistance;
    if (c.size() < 2 || travel <= 1e-4f) {
        s.velocity = Vec3(0);
        s.speedNow = 0;
        return;
    }

    float wanted = speed;
    // The highest speed that can still brake to 0 within `travel`: v = sqrt(2 * a * d). With
    // acceleration 8, 0.25 m left allows 2 m/s, and a speed of 3.5 begins to drop at about 0.77 m.
    if (autoBraking && acceleration > 0) wanted = std::min(wanted, std::sqrt(2.0f * acceleration * travel));
    // Speed changes by at most acceleration * dt, 0.16 m/s for 8 and a 0.02 s frame. Acceleration
    // 0 means no limit, and the wanted speed applies at once.
    s.speedNow = acceleration > 0 ? s.speedNow + std::clamp(wanted - s.speedNow, -acceleration * dt, acceleration * dt)
                                  : wanted;
    float step = std::min(std::max(s.speedNow, 0.0f) * dt, travel);

    // Along the corners, so no corner is cut and the end is never overshot.
    Vec3 p = c[0], heading(0);
    // A step of 0.5 over a first segment of 0.3 reaches that corner and spends the other 0.2 on
    // the next segment. `heading` ends up as the direction of the last segment used.
    for (std::size_t i = 1; i < c.size() && step > 0; ++i) {
        const Vec3 seg = c[i] - p;
        const float len = glm::length(seg);
        // Corners can coincide; dividing by such a length would spoil the heading.
        if (len <= 1e-6f) continue;
        heading = seg / len;
        if (len >= step) {
            p += heading * step;
            step = 0;
        } else {
            p = c[i];
            step -= len;
        }
    }

    const Vec3 before = s.pos;
    // The corner walk gives only a wished point. The mesh decides where the agent ends up, and
    // `ref` follows along.
    if (float out[3]; moveAlong(s.ref, s.pos, p, out)) s.pos = Vec3(out[0], out[1], out[2]);
    auto it = std::find(s.path.begin(), s.path.end(), s.ref);
    if (it == s.path.end())
        s.plannedFor = 0;  // slipped off the corridor: search again next frame
    else
        s.path.erase(s.path.begin(), it);
    // Taken from the real displacement, so an agent held back by an edge reports less than
    // `speedNow`.
    s.velocity = (s.pos - before) / dt;
    s.cornersDirty = true;
    writeTransform(dt, heading);
}

// Copies the crowd's result into the agent's own state, so the position getters and a later exit
// from the crowd start from the right place. Needs a valid slot.
void NavMeshAgent::afterCrowdUpdate(float dt) {
    NavAgentState& s = *s_;
    const dtCrowdAgent* ag = s.crowd->getAgent(s.crowdIndex);
    if (!ag || !ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) return;
    s.pos = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    s.ref = ag->corridor.getFirstPoly();
    s.velocity = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    s.cornersDirty = true;
    const float flat = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
    // Below 1 mm/s the direction is mostly noise, so a zero heading is passed and the object keeps
    // its rotation.
    writeTransform(dt, flat > 1e-3f ? Vec3(s.velocity.x / flat, 0, s.velocity.z / flat) : Vec3(0));
}

void NavMeshAgent::writeTransform(float dt, const Vec3& heading) {
    NavAgentState& s = *s_;
    Transform* t = transform();
    if (updatePosition) t->setPosition(s.pos + Vec3(0, baseOffset, 0));
    if (updateRotation && dt > 0 && (heading.x != 0 || heading.z != 0)) {
        // Yaw is 0 along +z and 90 degrees along +x. The heading's height is left out, so the
        // object stays upright on slopes; at 120 degrees per second a 0.02 s frame turns it by at
        // most 2.4 degrees.
        const float yaw = glm::degrees(std::atan2(heading.x, heading.z));
        t->setRotation(rotateTowards(t->rotation(), eulerDegrees(Vec3(0, yaw, 0)), angularSpeed * dt));
    }
    // Recorded even when `updatePosition` is off, as place() compares against the object's actual
    // position.
    s.seen = t->position();
}

}  // namespace cb
