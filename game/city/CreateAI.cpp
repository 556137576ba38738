/*
 * Fills the pools of pedestrians and vehicles with inactive members, then brings them out around
 * the spawner, out of the camera's view. Start launches one routine per pool, and each opens its
 * own gate, createHumans or createVehicles, once its pool is full. From then on Update counts down
 * a timer per kind and hands idle members to RepoolAIHuman and RepoolAIVehicle, which may still
 * refuse a spot. Limits, pools and counts live in AIContoller, so without its instance nothing is
 * made or placed.
 */
#include "game/city/CreateAI.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/city/AIContoller.h"
#include "packages/traffic/pedestrian_controller.h"
#include "packages/traffic/traffic_lane_node.h"
#include "packages/traffic/traffic_vehicle.h"

namespace cb {
namespace {

constexpr float kHumanClearance = 25;  // m kept free of other traffic round a new pedestrian
constexpr float kRaiseOverGround = 0.5f;
const Vec3 kHumanBox{1, 2, 1};  // what a pedestrian takes up, for the sight test

// Draws points in the enclosing cube until one falls inside the sphere, which keeps the spread
// even. (0.9, 0.9, 0) has a squared length of 1.62 and is drawn again; about half of all draws
// pass.
Vec3 insideUnitSphere() {
    for (;;) {
        const Vec3 p{Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1) return p;
    }
}

// Null for an empty list and also for an entry whose object is gone, so callers have to test the
// result.
GameObject* pick(const std::vector<Ref<GameObject>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(Random::range(0, static_cast<int>(list.size())))].get();
}

// Turns `t` upright toward `target`'s place.
void face(Transform& t, const Vec3& target) {
    // Height is left out of the test because only the horizontal part gives a heading. Closer than
    // 0.0001 horizontally there is no usable direction, and the rotation stays as it was.
    const Vec3 d = target - t.position();
    if (d.x * d.x + d.z * d.z > 1e-8f) t.setRotation(uprightFacing(d));
}

}  // namespace

// An InstantiateTime of 0 leaves the timers at 0, so a placement may be tried every frame.
void CreateAI::fields(FieldVisitor& f) {
    f("nodeMask", nodeMask);
    f("InstantiateTime", InstantiateTime, atLeast(0));
    f("createAllVehiclesOnStart", createAllVehiclesOnStart);
    f("createAllHumansOnStart", createAllHumansOnStart);
}

void CreateAI::state(FieldVisitor& f) {
    f("vehicleTimer", vehicleTimer);
    f("humanTimer", humanTimer);
    f("createVehicles", createVehicles);
    f("createHumans", createHumans);
    f("randomWay", randomWay);
}

// Room for the query results is made up front, so typical queries during play need no allocation.
void CreateAI::Awake() {
    found_.reserve(512);
    nearby_.reserve(256);
}

// Both gates stay shut until the routines finish, so Update can't place members from a half-filled
// pool.
void CreateAI::Start() {
    createVehicles = false;
    createHumans = false;
    startCoroutine(CreateAllHumansRoutine());
    startCoroutine(CreateAllVehiclesRoutine());
}

// Makes at most one pedestrian a frame, spreading the cost of instantiating. The limit is tested
// after the wait, but CeateAIHuman tests it too, so a limit of 0 makes none.
Routine CreateAI::CreateAllHumansRoutine() {
    for (;;) {
        AIContoller* ai = AIContoller::instance.get();
        if (!ai) co_return;
        if (createAllHumansOnStart && !ai->humansTemplates.empty()) CeateAIHuman(pick(ai->humansTemplates));
        co_await WaitForEndOfFrame{};
        if (ai->CurrentInstantiatedHumans() >= ai->maxHumans) break;
    }
    createHumans = true;
}

// One vehicle a frame until the pool is full. Members are made inactive at
// the origin, so the lane node plays no part in making them: the pool fills
// wherever the spawner stands and whatever it sees.
Routine CreateAI::CreateAllVehiclesRoutine() {
    for (;;) {
        AIContoller* ai = AIContoller::instance.get();
        if (!ai) co_return;
        if (createAllVehiclesOnStart && !ai->vehiclesTemplates.empty()) InstantiateVehicle(nullptr);
        co_await WaitForEndOfFrame{};
        if (ai->CurrentInstantiatedVehicles() >= ai->maxVehicles) break;
    }
    createVehicles = true;
}

// The count rises only after a template was found and the limit allows another. A null pick makes
// nothing this frame, and the routine tries again on the next.
void CreateAI::InstantiateVehicle(TrafficLaneNode*) {
    AIContoller* ai = AIContoller::instance.get();
    if (!ai) return;
    AIVehicleSingleRuntimeTemplateReference = pick(ai->vehiclesTemplates);
    if (!AIVehicleSingleRuntimeTemplateReference) return;
    if (ai->CurrentInstantiatedVehicles() >= ai->maxVehicles) return;
    ai->CurrentInstantiatedVehicles(ai->CurrentInstantiatedVehicles() + 1);
    GameObject* v = instantiate(*AIVehicleSingleRuntimeTemplateReference, Vec3(0), Quat(1, 0, 0, 0));
    Physics::syncTransforms();  // its physics side is built now, not at its first placement mid-run
    AiVehicleCreated = v;
    // Inactive is what marks a pool member as free: placeVehicles looks for members whose
    // activeSelf() is false.
    v->setActive(false);
    ai->vehicleInstancedList.emplace_back(v);
    v->name = "AIVehicle";
}

// Works like InstantiateVehicle, with the template picked by the caller. The physics sync comes
// before the member is switched off, while its colliders still take part.
void CreateAI::CeateAIHuman(GameObject* humanTemplate) {
    AIContoller* ai = AIContoller::instance.get();
    if (!ai || !humanTemplate || ai->CurrentInstantiatedHumans() >= ai->maxHumans) return;
    ai->CurrentInstantiatedHumans(ai->CurrentInstantiatedHumans() + 1);
    GameObject* h = instantiate(*humanTemplate, Vec3(0), Quat(1, 0, 0, 0));
    Physics::syncTransforms();
    h->setActive(false);
    ai->humansInstancedList.emplace_back(h);
    AiHumanCreated = h;
}

void CreateAI::Update() {
    const float dt = Time::deltaTime();
    // Clamping makes the timer land on exactly 0, which the == 0 tests below rely on: 0.01 s left
    // and a 0.016 s frame give 0, not -0.006.
    humanTimer = std::max(0.0f, humanTimer - dt);
    vehicleTimer = std::max(0.0f, vehicleTimer - dt);
    AIContoller* ai = AIContoller::instance.get();
    if (!ai) return;
    if (createHumans && humanTimer == 0 && ai->currentHumans < ai->maxHumans) placeHuman(*ai);
    if (createVehicles && vehicleTimer == 0) placeVehicles(*ai);
}

// Offers a single idle pedestrian per call. The timer restarts even if RepoolAIHuman found no
// spot, so a failed try also waits out InstantiateTime.
void CreateAI::placeHuman(AIContoller& ai) {
    for (const Ref<GameObject>& member : ai.humansInstancedList) {
        if (!member || member->activeSelf()) continue;
        RepoolAIHuman(member.get());
        humanTimer = InstantiateTime;
        return;
    }
}

// The timer is checked once, before this call, so one pass can place vehicles at several nodes.
void CreateAI::placeVehicles(AIContoller& ai) {
    const Vec3 here = transform()->position();
    Physics::overlapSphere(here, ai.areaRadiusToGenerateVehicleTraffic, found_, static_cast<std::uint32_t>(nodeMask),
                           true);
    for (Collider* c : found_) {
        const float d = glm::distance(here, c->transform()->position());
        // Both ends are excluded. With the default 200 and 250, a node 220 away qualifies and one
        // at 200 or 280 doesn't, though the default query reaches 300.
        if (!(d > ai.vehicleTrafficRangeMinDistance && d < ai.vehicleTrafficRangeMaxDistance)) continue;
        auto* node = c->gameObject()->getComponent<TrafficLaneNode>();
        if (!node || ai.currentVehicles >= ai.maxVehicles) continue;
        if (possiblySeen(c->bounds())) continue;
        // Only the first idle member is offered to a node. If RepoolAIVehicle refuses, the member
        // stays inactive and is offered again at the next node.
        for (const Ref<GameObject>& member : ai.vehicleInstancedList) {
            if (!member || member->activeSelf()) continue;
            RepoolAIVehicle(node, member.get());
            vehicleTimer = InstantiateTime;
            break;
        }
    }
}

// Tests the view frustum alone, so something hidden behind a building still counts as seen.
// Without a main camera nothing does.
bool CreateAI::possiblySeen(const Bounds& b) {
    const Camera* cam = Camera::main();
    return cam && cam->isInFrustum(b);
}

bool CreateAI::crowded(const Vec3& at, float radius, const char* tagA, const char* tagB) {
    // Needs its own buffer: placeVehicles is still looping over found_ when this runs, and writing
    // there would break that loop.
    Physics::overlapSphere(at, radius, nearby_, kAllLayers, true);
    for (const Collider* c : nearby_)
        if (c->compareTag(tagA) || (tagB && c->compareTag(tagB))) return true;
    return false;
}

// Every refusal comes before the count is raised and the member touched, so a rejected node leaves
// both unchanged.
void CreateAI::RepoolAIVehicle(TrafficLaneNode* node, GameObject* member) {
    AIContoller* ai = AIContoller::instance.get();
    if (!ai || !node) return;
    const Vec3 at = node->position();
    if (crowded(at, offsetDistance, "Vehicle", nullptr) || !member) return;
    if (ai->currentVehicles >= ai->maxVehicles) return;
    // The ground under the node; the node's own trigger and the city's zones are not ground.
    RaycastHit hit;
    if (!Physics::raycast(at, -kUp, hit, kInfinity, kAllLayers, false)) return;

    // A member without a TrafficVehicle skips the lane choice and is simply set down, unturned,
    // under the node.
    auto* traffic = member->getComponent<TrafficVehicle>();
    // Which way it will run: a two-way node gives either at random, a one-way
    // node its chain's way. The node it runs to must exist (a road's first or
    // last node has no node on one side), else it runs the other way.
    TrafficLaneNode* ahead = nullptr;
    bool left = false;
    if (traffic && node->twoWay()) {
        // The upper end is excluded, so this gives 1 or 2; 1 heads for previousNode, 2 for
        // nextNode.
        randomWay = Random::range(1, 3);
        left = randomWay == 1;
        ahead = left ? node->previousNode.get() : node->nextNode.get();
        if (!ahead) {
            left = !left;
            ahead = left ? node->previousNode.get() : node->nextNode.get();
        }
    } else if (traffic) {
        ahead = node->nextNode.get();
    }
    if (traffic && !ahead) return;  // a node with no way on: nowhere to drive

    ++ai->currentVehicles;
    Transform& t = *member->transform();
    t.setPositionAndRotation(hit.point + kUp * kRaiseOverGround, Quat(1, 0, 0, 0));
    if (traffic) {
        // Has to precede the sideways shifts below, since transformPoint works in the vehicle's
        // own axes. Opposite headings thus end up on opposite sides of a two-way node.
        face(t, ahead->position());
        traffic->currentNode = node;
        traffic->nextNode = ahead;
        const float w = node->laneWidth;
        if (node->twoWay()) {
            traffic->laneSide = left ? TrafficVehicle::LaneSide::Left : TrafficVehicle::LaneSide::Right;
            traffic->status = left ? "NextPoint" : "PreviousPoint";
            t.setPosition(t.transformPoint(Vec3(w, 0, 0)));
        } else {
            traffic->laneSide = TrafficVehicle::LaneSide::Right;
            traffic->status = "PreviousPoint";
            // Spreads vehicles across a one-way lane: a laneWidth of 4 gives a shift between -2
            // and 2.
            t.setPosition(t.transformPoint(Vec3(Random::range(-w, w) * 0.5f, 0, 0)));
        }
    }
    member->setActive(true);
}

// Tries one random point, moved onto the navigation mesh, and gives up if it fails a check; the
// next try comes with the next timer run.
void CreateAI::RepoolAIHuman(GameObject* member) {
    AIContoller* ai = AIContoller::instance.get();
    if (!ai || !member) return;
    const float r = ai->areaRadiusToGenerateHumanTraffic;
    const auto spot = NavMesh::samplePosition(transform()->position() + insideUnitSphere() * r, r);
    if (!spot) return;
    const Vec3 at = spot->position;
    // Pedestrians keep clear of both kinds of traffic, whereas a vehicle's check looks for other
    // vehicles only.
    if (crowded(at, kHumanClearance, "Human", "Vehicle")) return;
    // Nobody appears in front of the camera.
    if (possiblySeen(Bounds{at + Vec3(0, kHumanBox.y * 0.5f, 0), kHumanBox})) return;
    if (ai->currentHumans >= ai->maxHumans || member->activeSelf()) return;
    member->transform()->setPositionAndRotation(at, Quat(1, 0, 0, 0));
    member->setActive(true);
    if (auto* walker = member->getComponent<PedestrianController>()) walker->resetFromDead();
    // Raised last, so only a pedestrian really brought out counts toward maxHumans.
    ++ai->currentHumans;
}

}  // namespace cb
