/*
 * Times the physics engine on a generated grid city. buildCity lays static boxes and trigger
 * zones, buildTraffic adds driven bodies and code-moved walkers, and one tick brings them into the
 * world before anything is measured. runPhysicsBench then reports the bare step, the whole engine
 * frame and the spawner's queries, in that order. The three share one engine and one world, so
 * each starts from the positions the previous one left.
 */
#include "bench/physics/physics_bench.h"

#include <cmath>
#include <vector>

#include "bench/frame_stats.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"

namespace cb::bench {
namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame
constexpr int kWarmup = 200;
// 12 × 12 blocks of 100 m: roads 12 m wide cut into segments between
// crossings, four buildings a block, a lane node (trigger) on every segment.
constexpr int kBlocks = 12;
constexpr float kBlock = 100.0f;
constexpr float kRoad = 12.0f;
// Has to stay below 32: the spawner query selects lane nodes with the mask 1u << 8, which is 256.
constexpr int kNodeLayer = 8;

// Keeps a car at its cruising speed along its road, the way a controller would.
class Cruise : public Behaviour {
public:
    Vec3 direction{0, 0, 1};
    float speed = 10;
    // The grid runs from 0 to 12 × 100 = 1200 m, so the turns at 1100 and at 100 lie one block
    // inside its edges.
    float turnAt = 1100;
    void FixedUpdate() override {
        Rigidbody* rb = getComponent<Rigidbody>();
        const Vec3 axis = glm::abs(direction);
        const float along = glm::dot(transform()->position(), axis);
        const bool out = glm::dot(direction, axis) > 0;
        // Each bound is tested together with the heading. A car past 1100 m that has already been
        // turned still rolls outwards while it brakes, and without the heading test it would be
        // flipped again at the next step.
        if ((out && along > turnAt) || (!out && along < 100)) direction = -direction;
        const Vec3 v = rb->velocity();
        const Vec3 want = direction * speed;
        // Closes the speed gap at a rate of 2 per second: from rest, a wish of 10 m/s asks for 20
        // m/s². Y stays 0 so that the controller never steers the height.
        rb->addForce(Vec3(want.x - v.x, 0, want.z - v.z) * 2.0f, ForceMode::Acceleration);
    }
};

// Walks back and forth along a pavement by setting the transform, as a path walker does.
class Walk : public Behaviour {
public:
    Vec3 from{0, 0, 0}, to{0, 0, 0};
    float t = 0;
    void FixedUpdate() override {
        t += kStep * 0.02f;
        // One round trip takes t from 0 to 1; at 0.02 × 0.02 = 0.0004 a step that is 2500 steps,
        // or 50 s. The cosine gives s = 0 at t = 0, 1 at 0.5 and 0 again at 1, slowing at both
        // ends.
        const float s = 0.5f - 0.5f * std::cos(t * 6.2831853f);
        transform()->setPosition(from + (to - from) * s);
    }
};

GameObject* staticBox(Engine& e, Transform* parent, const char* name, const Vec3& centre, const Vec3& size,
                      bool trigger = false, int layer = 0) {
    GameObject* go = e.createObject(name, parent);
    go->layer = layer;
    go->transform()->setPosition(centre);
    auto* b = go->addComponent<BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return go;
}

void buildCity(Engine& e) {
    GameObject* city = e.createObject("City");
    Transform* roads = e.createObject("Roads", city->transform())->transform();
    Transform* blocks = e.createObject("Blocks", city->transform())->transform();
    Transform* nodes = e.createObject("LaneNodes", city->transform())->transform();
    const float seg = kBlock - kRoad;
    // Twelve blocks need 13 lines of crossings each way, hence the <=. That makes 169 crossings,
    // 312 road segments with a node each, and 144 blocks.
    for (int i = 0; i <= kBlocks; ++i) {
        for (int j = 0; j <= kBlocks; ++j) {
            const float x = i * kBlock, z = j * kBlock;
            staticBox(e, roads, "Crossing", {x, -0.25f, z}, {kRoad, 0.5f, kRoad});
            if (j < kBlocks) {  // along Z
                const Vec3 c{x, -0.25f, z + kBlock * 0.5f};
                staticBox(e, roads, "Road", c, {kRoad, 0.5f, seg});
                staticBox(e, nodes, "Node", c + Vec3(3, 1.25f, 0), {2, 2, 2}, true, kNodeLayer);
            }
            if (i < kBlocks) {  // along X
                const Vec3 c{x + kBlock * 0.5f, -0.25f, z};
                staticBox(e, roads, "Road", c, {seg, 0.5f, kRoad});
                staticBox(e, nodes, "Node", c + Vec3(0, 1.25f, 3), {2, 2, 2}, true, kNodeLayer);
            }
            if (i < kBlocks && j < kBlocks) {  // a block: pavement and four buildings
                const Vec3 c{x + kBlock * 0.5f, 0, z + kBlock * 0.5f};
                staticBox(e, blocks, "Pavement", c + Vec3(0, 0.1f, 0), {seg, 0.2f, seg});
                for (int q = 0; q < 4; ++q) {
                    // Bit 0 of q picks the side in x and bit 1 the side in z. Buildings 30 m wide
                    // at ±20 m cover 5 to 35 m from the block's centre, leaving a 10 m gap between
                    // them.
                    const Vec3 off{(q & 1) ? 20.0f : -20.0f, 10, (q & 2) ? 20.0f : -20.0f};
                    staticBox(e, blocks, "Building", c + off, {30, 20, 30});
                }
            }
        }
    }
    // Bus stops and bonus zones along the bus's road.
    for (int k = 0; k < 20; ++k)
        staticBox(e, city->transform(), "Stop", {-3, 1.5f, 160.0f + k * 45.0f}, {6, 3, 12}, true);
}

// The body sits on the root and its box on a child raised by half the height, so the given
// position is the vehicle's underside: the 3.2 m bus at 0.05 has its hull centred at 1.65.
GameObject* vehicle(Engine& e, const char* name, const Vec3& at, const Vec3& size, float mass, const Vec3& dir,
                    float speed) {
    GameObject* go = e.createObject(name);
    go->transform()->setPosition(at);
    auto* rb = go->addComponent<Rigidbody>();
    rb->setMass(mass);
    GameObject* hull = e.createObject("Hull", go->transform());
    hull->transform()->setPosition(at + Vec3(0, size.y * 0.5f, 0));
    hull->addComponent<BoxCollider>()->setSize(size);
    auto* c = go->addComponent<Cruise>();
    c->direction = dir;
    c->speed = speed;
    return go;
}

void buildTraffic(Engine& e) {
    GameObject* bus = vehicle(e, "Bus", {-3, 0.05f, 150}, {2.5f, 3.2f, 12}, 12000, {0, 0, 1}, 12);
    GameObject* sensor = e.createObject("Sensor", bus->transform());
    // The 12 m hull centred at z 150 ends at 156, and this 2 m deep trigger spans 156 to 158, just
    // ahead of it.
    sensor->transform()->setPosition({-3, 1.5f, 157});
    auto* s = sensor->addComponent<BoxCollider>();
    s->setSize({3, 3, 2});
    s->setIsTrigger(true);
    for (int k = 0; k < 15; ++k) {
        const bool alongZ = k % 2 == 0;
        const float lane = (k % 3) * kBlock + kBlock;
        const Vec3 at = alongZ ? Vec3(lane + 3, 0.05f, 200.0f + k * 40) : Vec3(200.0f + k * 40, 0.05f, lane + 3);
        vehicle(e, "Car", at, {1.8f, 1.5f, 4.5f}, 1500, alongZ ? Vec3(0, 0, 1) : Vec3(1, 0, 0), 8 + k % 5);
    }
    for (int k = 0; k < 10; ++k) {
        GameObject* w = e.createObject("Walker");
        const Vec3 from{kBlock * 0.5f + k * kBlock - 40, 1.2f, 15};
        w->transform()->setPosition(from);
        auto* cap = w->addComponent<CapsuleCollider>();
        cap->setRadius(0.35f);
        cap->setHeight(1.8f);
        auto* rb = w->addComponent<Rigidbody>();
        rb->setIsKinematic(true);
        GameObject* near = e.createObject("Near", w->transform());
        near->transform()->setPosition(from);
        auto* t = near->addComponent<BoxCollider>();
        t->setSize({3, 2, 3});
        t->setIsTrigger(true);
        auto* walk = w->addComponent<Walk>();
        walk->from = from;
        walk->to = from + Vec3(80, 0, 0);
    }
}

}  // namespace

void runPhysicsBench(int frames) {
    Log::setEcho(false);
    registerPhysicsComponents();
    EngineConfig config;
    config.dataDir = "data";
    config.systems = {PhysicsWorld::entry()};
    Engine e(config);
    PhysicsWorld& world = PhysicsWorld::get();
    buildCity(e);
    buildTraffic(e);
    e.tick(kStep);  // everything enters the world

    // The step alone: code-moved walkers and driven cars, as FixedUpdate leaves them.
    std::vector<Behaviour*> drivers;
    // The step measurement bypasses e.tick, so it has to call each FixedUpdate itself. The raw
    // pointers rely on no driver being destroyed during the bench.
    for (auto* c : findObjectsOfType<Cruise>()) drivers.push_back(c);
    for (auto* w : findObjectsOfType<Walk>()) drivers.push_back(w);
    report("physics_city_step", measure(frames, kWarmup, [&] {
               for (Behaviour* d : drivers) d->FixedUpdate();
               world.fixedStep(kStep);
           }));
    // A whole frame with its one fixed step.
    report("physics_city_frame", measure(frames, kWarmup, [&] { e.tick(kStep); }));
    // What the traffic spawner asks for: lane nodes within 300 m, then a ray
    // down from one of them and a 25 m look around it.
    std::vector<Collider*> found, around;
    report("physics_spawner_queries", measure(frames, kWarmup, [&] {
               world.overlapSphere({400, 0, 400}, 300, found, 1u << kNodeLayer);
               RaycastHit hit;
               if (!found.empty()) {
                   const Vec3 p = found[found.size() / 2]->transform()->position();
                   world.raycast(p, {0, -1, 0}, hit);
                   world.overlapSphere(p, 25, around);
               }
           }));
}

}  // namespace cb::bench
