// The traffic pool on a tiny fixture: four lane nodes in a loop round the
// spawner (two in front of the camera, two behind it), a walkable patch behind
// the camera, a car and a walker template.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/camera.h"
#include "game/city/AIContoller.h"
#include "game/city/CreateAI.h"
#include "packages/traffic/pedestrian_controller.h"
#include "packages/traffic/traffic_vehicle.h"
#include "tests/game/game_fixture.h"

namespace cb::test {
namespace {

// The scene each traffic test loads before it drives the spawner and reads the pool's lists and
// counters. The spawner starts disabled, so a test can change settings or move things before
// start() lets the first placement run. Lanes link A to B to C to D and back to A, all on layer 8,
// which is the bit nodeMask 256 selects (1 << 8). The ground box is 1 high and centred at y -0.5,
// so its top lies at y 0. The templates sit under an inactive parent and are only referenced from
// AIContoller.
const char* kTrafficLoop = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 1000}]},
  {"name": "Player"},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]},
  {"name": "Walk", "position": [0, 0, -150], "components": [{"type": "NavMeshWalkable", "size": [60, 0.2, 60]}]},
  {"name": "Spawner", "components": [{"type": "CreateAI", "enabled": false, "nodeMask": 256}]},
  {"name": "Traffic", "components": [{"type": "AIContoller", "maxVehicles": 3, "maxHumans": 2,
     "player": {"ref": "Player"},
     "vehiclesTemplates": [{"ref": "Templates/Car"}], "humansTemplates": [{"ref": "Templates/Walker"}]}]},
  {"name": "Lanes", "children": [
    {"name": "A", "layer": 8, "position": [-120, 1, 190], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
      {"type": "TrafficLaneNode", "previousNode": {"ref": "Lanes/D"}, "nextNode": {"ref": "Lanes/B"}}]},
    {"name": "B", "layer": 8, "position": [120, 1, 190], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
      {"type": "TrafficLaneNode", "previousNode": {"ref": "Lanes/A"}, "nextNode": {"ref": "Lanes/C"}}]},
    {"name": "C", "layer": 8, "position": [160, 1, -160], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
      {"type": "TrafficLaneNode", "previousNode": {"ref": "Lanes/B"}, "nextNode": {"ref": "Lanes/D"}}]},
    {"name": "D", "layer": 8, "position": [-160, 1, -160], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
      {"type": "TrafficLaneNode", "previousNode": {"ref": "Lanes/C"}, "nextNode": {"ref": "Lanes/A"}}]}]},
  {"name": "Templates", "active": false, "children": [
    {"name": "Car", "tag": "Vehicle", "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "center": [0, 0.2, 0]},
      {"type": "TrafficVehicle"},
      {"type": "DestroyTrafficObject", "myRoot": {"ref": "Templates/Car"},
       "myBody": {"ref": "Templates/Car/Body", "component": "MeshRenderer"}, "vehicle": true}],
     "children": [{"name": "Body", "components": [{"type": "MeshFilter", "mesh": "Cube", "size": [1.8, 1.4, 4.2]},
                                                  {"type": "MeshRenderer"}]}]},
    {"name": "Walker", "tag": "Human", "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "PedestrianController"},
      {"type": "DestroyTrafficObject", "myRoot": {"ref": "Templates/Walker"},
       "myBody": {"ref": "Templates/Walker/Body", "component": "MeshRenderer"}, "human": true}],
     "children": [{"name": "Body", "position": [0, 1, 0],
                   "components": [{"type": "MeshFilter", "mesh": "Capsule"}, {"type": "MeshRenderer"}]}]}]}
]})";

// Leaves height out, since the nodes stand at y 1 and a placed vehicle at y 0.5.
float trafficFlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

// Holds the pool, the spawner and the four lane nodes of the loaded scene. The pool's own counters
// are compared with counts taken from the active flags of its members, so a member switched by
// hand has to be counted by hand too.
class TrafficPoolTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs with the pointers
        // below still null.
        ASSERT_TRUE(scene(kTrafficLoop));
        ai = find<AIContoller>("Traffic");
        spawner = find<CreateAI>("Spawner");
        // The letter gives the index: "A" is 0 and "D" is 3. So node[0] and node[1] are in front
        // of the camera, node[2] and node[3] behind it.
        for (const char* n : {"A", "B", "C", "D"}) node[n[0] - 'A'] = find<TrafficLaneNode>(cat("Lanes/", n));
    }
    // Settings that must hold for the first placement, such as InstantiateTime or the spawner's
    // position, have to be set before this call, because it already runs one frame.
    void start() {
        spawner->setEnabled(true);
        frames(1);
    }
    int activeVehicles() const {
        int n = 0;
        for (const Ref<GameObject>& v : ai->vehicleInstancedList) n += v->activeSelf();
        return n;
    }
    int activeHumans() const {
        int n = 0;
        for (const Ref<GameObject>& h : ai->humansInstancedList) n += h->activeSelf();
        return n;
    }
    int objectCount() {
        int n = 0;
        engine().forEachObject([&](GameObject&) { ++n; });
        return n;
    }
    // A vehicle of the pool placed at `n` by hand, with the spawner's own placement.
    TrafficVehicle* placeAt(TrafficLaneNode* n) {
        for (const Ref<GameObject>& v : ai->vehicleInstancedList)
            if (!v->activeSelf()) {
                // Only the first inactive member is tried. If the spawner leaves it inactive the
                // result is null, the same as when every member is already in use.
                spawner->RepoolAIVehicle(n, v.get());
                return v->activeSelf() ? v->getComponent<TrafficVehicle>() : nullptr;
            }
        return nullptr;
    }
    // Switches a vehicle off and takes it out of the count in one go. Pass only an active member:
    // a second call for the same one would push currentVehicles below the number really active.
    void recycle(GameObject& member) {
        member.setActive(false);
        --ai->currentVehicles;
    }

    AIContoller* ai = nullptr;
    CreateAI* spawner = nullptr;
    TrafficLaneNode* node[4] = {};
};

TEST_F(TrafficPoolTest, PoolsFillOnceAndVehiclesAppearOnlyAtUnseenNodesInTheRing) {
    start();
    frames(5);
    // Fatal, because element 0 is read further down.
    ASSERT_EQ(ai->vehicleInstancedList.size(), 3u);
    ASSERT_EQ(ai->humansInstancedList.size(), 2u);
    EXPECT_EQ(ai->CurrentInstantiatedVehicles(), 3);
    EXPECT_EQ(ai->vehicleInstancedList[0]->name, "AIVehicle");
    // Both unseen nodes behind the camera got one; the two in view none.
    EXPECT_EQ(ai->currentVehicles, 2);
    for (const Ref<GameObject>& v : ai->vehicleInstancedList) {
        if (!v->activeSelf()) continue;
        const Vec3 p = v->transform()->position();
        const float nearC = trafficFlatDistance(p, node[2]->position()), nearD = trafficFlatDistance(p, node[3]->position());
        EXPECT_LT(std::min(nearC, nearD), 3.6f) << "placed a lane width off an unseen node";
        // The ground's top is at y 0, so half a metre up is y 0.5.
        EXPECT_NEAR(p.y, 0.5f, 1e-3f);  // on the ground, raised half a metre
    }
    // Taken after the pools have filled; from here on vehicles may come and go only by being
    // switched on and off.
    const int objects = objectCount();
    for (int i = 0; i < 60 * 30; ++i) {
        frames(1);
        // Checked on each of the 1800 frames, so a counter that drifts and recovers is caught as
        // well, not just a wrong total at the end.
        ASSERT_EQ(ai->currentVehicles, activeVehicles());
        ASSERT_EQ(ai->currentHumans, activeHumans());
        ASSERT_LE(ai->currentVehicles, ai->maxVehicles);
    }
    EXPECT_EQ(objectCount(), objects);  // nothing made or destroyed once the pools are full
    EXPECT_EQ(ai->vehicleInstancedList.size(), 3u);
    EXPECT_EQ(ai->currentVehicles, 3);  // the third came once the first two had driven clear
}

TEST_F(TrafficPoolTest, PlacementPicksALaneAndFacesTheNodeItDrivesTo) {
    // Set before start(). The first pass may still place vehicles, which is why the active ones
    // are recycled before the cases begin.
    spawner->InstantiateTime = 1000;  // only the placements below
    start();
    frames(5);
    for (const Ref<GameObject>& v : ai->vehicleInstancedList)
        if (v->activeSelf()) recycle(*v);
    struct Case {
        const char* mode;
        bool firstOfRoad;  // no node before it: every vehicle runs on to the next
        int left, right;
    } cases[] = {{"TwoWay", false, 0, 0}, {"OneWay", false, 0, 0}, {"TwoWay", true, 0, 0}};
    // Taken by reference, as the left and right tallies are written into the array and read after
    // the loop.
    for (Case& c : cases) {
        TrafficLaneNode* at = node[2];
        at->mode = c.mode;
        // The link is not put back afterwards, so the case that clears it has to come last.
        if (c.firstOfRoad) at->previousNode = nullptr;
        for (int i = 0; i < 40; ++i) {
            TrafficVehicle* v = placeAt(at);
            ASSERT_TRUE(v) << c.mode;
            const bool left = v->laneSide == TrafficVehicle::LaneSide::Left;
            (left ? c.left : c.right)++;
            // A left-side vehicle runs the loop backwards: placed at C it has status "NextPoint"
            // yet heads for the previous node, B. A right-side one has "PreviousPoint" and heads
            // for D.
            EXPECT_EQ(v->status, left ? "NextPoint" : "PreviousPoint");
            EXPECT_EQ(v->currentNode.get(), at);
            EXPECT_EQ(v->nextNode.get(), left ? at->previousNode.get() : at->nextNode.get());
            const Transform& t = *v->transform();
            const Vec3 ahead = v->nextNode->position() - t.position();
            // Height is dropped from the direction first. A dot product above 0.99 means the
            // vehicle faces its target to within about 8 degrees.
            EXPECT_GT(glm::dot(glm::normalize(Vec3(ahead.x, 0, ahead.z)), t.forward()), 0.99f);
            // Measured along the vehicle's own right, so on a two-way road both directions give
            // plus laneWidth: the two face opposite ways and keep to opposite sides of the node.
            // Otherwise the offset may fall to either side, up to half a lane.
            const float side = glm::dot(t.position() - at->position(), t.right());
            if (at->twoWay()) EXPECT_NEAR(side, at->laneWidth, 1e-3f);
            else EXPECT_LE(std::abs(side), at->laneWidth * 0.5f + 1e-3f);
            // Frees the member again; without this the pool of three would run out on the fourth
            // placement.
            recycle(*v->gameObject());
        }
    }
    // With an even draw, 5 or fewer out of 40 on a given side would come up less than once in a
    // million runs.
    EXPECT_GT(cases[0].left, 5);
    EXPECT_GT(cases[0].right, 5);
    EXPECT_EQ(cases[1].left, 0);
    EXPECT_EQ(cases[2].left, 0);
}

TEST_F(TrafficPoolTest, TheVehiclePoolFillsEvenWhereNoLaneNodeQualifies) {
    // Some 2800 m from the nearest lane node, so the pool has to fill without a single placement.
    engine().findByPath("Spawner")->transform()->setPosition({0, 0, 3000});
    start();
    frames(5);
    EXPECT_EQ(ai->vehicleInstancedList.size(), 3u);
    EXPECT_EQ(ai->currentVehicles, 0);
    engine().findByPath("Spawner")->transform()->setPosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(ai->currentVehicles, 2);  // placed as soon as the spawner stands among nodes again
}

TEST_F(TrafficPoolTest, FarUnseenMembersAreSwitchedOffWithinHalfASecondSeenOnesStay) {
    start();
    frames(5);
    spawner->setEnabled(false);  // no new placements
    ASSERT_EQ(ai->currentVehicles, 2);
    Transform* cam = engine().findByPath("Main Camera")->transform();
    GameObject* seen = nullptr;
    for (const Ref<GameObject>& v : ai->vehicleInstancedList)
        if (v->activeSelf()) seen = v.get();
    // From the camera, C and D lie about 90 degrees apart, so turning to the vehicle near one
    // leaves the other out of view. This comes before the player moves, so that the chosen one is
    // already seen when distance starts to count.
    cam->lookAt(seen->transform()->position());
    frames(2);
    // Puts both vehicles over 2000 m from the player; being in view is then the only difference
    // between them.
    engine().findByPath("Player")->transform()->setPosition({0, 0, 2000});
    seconds(0.5f);
    frames(2);
    EXPECT_EQ(ai->currentVehicles, 1);
    EXPECT_TRUE(seen->activeSelf());
    seconds(3);
    EXPECT_TRUE(seen->activeSelf());  // still in view
    // Turns the camera away from the vehicles, which are still on the far side at negative z.
    cam->lookAt({0, 5, 1000});
    seconds(0.5f);
    frames(2);
    EXPECT_FALSE(seen->activeSelf());
    EXPECT_EQ(ai->currentVehicles, 0);
}

TEST_F(TrafficPoolTest, VehiclesFollowTheLoopAndStopBehindAnObstacle) {
    spawner->InstantiateTime = 1000;
    start();
    frames(5);
    TrafficVehicle* v = nullptr;
    for (const Ref<GameObject>& m : ai->vehicleInstancedList)
        if (m->activeSelf()) {
            // Keeps one vehicle that started at C and recycles the rest, so no other traffic can
            // slow it down.
            if (!v && m->getComponent<TrafficVehicle>()->currentNode.get() == node[2]) v = m->getComponent<TrafficVehicle>();
            else recycle(*m);
        }
    if (!v) v = placeAt(node[2]);
    ASSERT_TRUE(v);
    // Remembered now, because nextNode moves on once the vehicle arrives; arrival shows as
    // currentNode becoming this node.
    const TrafficLaneNode* first = v->nextNode.get();
    // Keeps its lane on the way to the next node, and gets there.
    for (int i = 0; i < 60 * 60 && v->currentNode.get() != first; ++i) {
        frames(1);
        const Vec3 a = v->currentNode->position(), b = v->nextNode->position();
        const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
        const Vec3 p = v->transform()->position() - a;
        // Only the stretch from 15 m past the current node to 15 m short of the next is checked,
        // leaving out the turns at both ends.
        if (glm::dot(p, along) > 15 && glm::dot(p - (b - a), along) < -15) {
            // Up crossed with the direction of travel points to the right: for travel along +z it
            // is +x.
            ASSERT_NEAR(glm::dot(p, glm::cross(kUp, along)), v->currentNode->laneWidth, 0.5f);
        }
    }
    ASSERT_EQ(v->currentNode.get(), first);
    EXPECT_GT(v->speed(), 5);

    // A body 30 m ahead on its lane, once it has turned onto the next leg: it
    // slows and stands clear of it.
    seconds(4);
    GameObject* wall = engine().createObject("Wall");
    // A reference, so the gap computed in the loop below follows the vehicle as it moves.
    const Transform& t = *v->transform();
    const Vec3 leg = v->nextNode->position() - v->currentNode->position();
    wall->transform()->setPositionAndRotation(t.position() + glm::normalize(Vec3(leg.x, 0, leg.z)) * 30.0f,
                                              t.rotation());
    // Kinematic, so the wall stays where it was put instead of falling or being pushed.
    wall->addComponent<Rigidbody>()->setIsKinematic(true);
    wall->addComponent<BoxCollider>()->setSize({2, 2, 1});
    float closest = 1e9f;
    bool stood = false;
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        // Bumper to wall face: the distance between centres less half the wall's 1 m thickness and
        // half the vehicle. At 30 m and a length of 4.2 that is 30 - 0.5 - 2.1 = 27.4.
        const float gap = glm::dot(wall->transform()->position() - t.position(), t.forward()) - 0.5f - v->length * 0.5f;
        closest = std::min(closest, gap);
        stood = stood || v->speed() == 0;
    }
    EXPECT_TRUE(stood);
    EXPECT_GT(closest, 0.5f);
    EXPECT_LT(closest, v->stopGap + v->width + 0.6f);  // within one probe of the gap it keeps
    // With the obstacle gone the vehicle must pick up speed again by itself.
    destroy(wall);
    seconds(3);
    EXPECT_GT(v->speed(), 2);
}

TEST_F(TrafficPoolTest, PedestriansArePlacedOnTheWalkableMeshOutOfSight) {
    start();
    seconds(20);
    // Without an active walker the loop below would check nothing and still pass.
    ASSERT_GE(ai->currentHumans, 1);
    const Camera* cam = Camera::main();
    for (const Ref<GameObject>& h : ai->humansInstancedList) {
        if (!h->activeSelf()) continue;
        const Vec3 p = h->transform()->position();
        // The walkable patch is 60 by 60 around (0, -150), so a walker may be up to 30 m from its
        // centre on each axis, plus a little rounding.
        EXPECT_LE(std::abs(p.x), 30.01f);
        EXPECT_LE(std::abs(p.z + 150), 30.01f);
        EXPECT_TRUE(NavMesh::samplePosition(p, 0.3f).has_value());
        EXPECT_FALSE(cam->isInFrustum(Bounds{p + Vec3(0, 1, 0), Vec3(1, 2, 1)}));
        auto* walker = h->getComponent<PedestrianController>();
        walker->knockDown();
        EXPECT_TRUE(walker->isDead());
        walker->resetFromDead();
        EXPECT_FALSE(walker->isDead());
    }
}

TEST_F(TrafficPoolTest, WithoutPlayerTheErrorIsLoggedAndQualityIsReadOnce) {
    ai->player = nullptr;
    // Cleared first, so the error found below can only come from this call to Start.
    Log::clear();
    ai->Start();
    EXPECT_TRUE(Log::contains("Player In AI Controller is Null. Please Set Player Reference", LogLevel::Error));
    engine().app().shadows = false;
    EXPECT_EQ(ai->CurrentQualityLevel(), 0);
    // Shadows are switched on between the two reads; an unchanged 0 shows that the first answer is
    // kept.
    engine().app().shadows = true;
    EXPECT_EQ(ai->CurrentQualityLevel(), 0);
}

}  // namespace cb::test
