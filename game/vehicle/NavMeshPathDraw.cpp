/*
 * Uses a navigation agent purely as a path finder and draws its corners as a line. Start hangs the
 * object on the level's vehicle and sets up agent and line; Update then keeps the agent aimed at
 * the target and pinned to the vehicle, and calls DrawPath on a timer. Nothing is updated until
 * the environment is loaded and a target is set.
 */
#include "game/vehicle/NavMeshPathDraw.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_system.h"
#include "engine/render/line_renderer.h"
#include "game/core/LevelRun.h"

namespace cb {

void NavMeshPathDraw::fields(FieldVisitor& f) { f("target", target); }

void NavMeshPathDraw::Awake() {
    if (!instance) instance = this;
}

void NavMeshPathDraw::Start() {
    m_Transform = transform();
    if (LevelRun* gm = LevelRun::current(); gm && gm->vehicleObj) {
        transform()->setParent(gm->vehicleObj->transform(), false);
        transform()->setLocalPosition(Vec3(0));
        transform()->setLocalRotation(Quat(1, 0, 0, 0));
    }
    agent = getComponent<NavMeshAgent>();
    lineRenderer = getComponent<LineRenderer>();
    if (lineRenderer) {
        lineRenderer->reservePositions(NavMeshSystem::kMaxCorners);  // the longest path the agent reports
        lineRenderer->startWidth = 5;
        lineRenderer->endWidth = 5;
    }
    if (agent) {
        agent->setEnabled(true);
        if (target) agent->setDestination(target->position());
    }
}

void NavMeshPathDraw::Update() {
    LevelRun* gm = LevelRun::current();
    if (!gm || !gm->IsEnvLoaded || !target) return;
    // Set again each frame, so a moving target or one swapped by ChangeTarget is followed without
    // further calls.
    if (agent) agent->setDestination(target->position());
    // Only the path is wanted: the agent's own steps are undone.
    transform()->setLocalPosition(Vec3(0));
    drawPathTimer += Time::deltaTime();
    if (drawPathTimer > 1.0f) {
        DrawPath();
        drawPathTimer = 0;
    }
}

const std::vector<Vec3>& NavMeshPathDraw::path() const {
    // A static empty list, because the method returns a reference that must stay valid after the
    // call.
    static const std::vector<Vec3> none;
    return agent ? agent->corners() : none;
}

void NavMeshPathDraw::DrawPath() {
    if (!agent || !lineRenderer) return;
    const std::vector<Vec3>& corners = agent->corners();
    // The count is set before the points are written; an empty path sets it to 0, which removes
    // the old line.
    lineRenderer->setPositionCount(static_cast<int>(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i) lineRenderer->setPosition(static_cast<int>(i), corners[i]);
}

}  // namespace cb
