// A city's traffic ways built from its graph files, and a pedestrian walking
// the sidewalk graph, knocked over by a fast body and put back on its feet.
#include <gtest/gtest.h>

#include "engine/anim/register_anim.h"
#include "engine/core/json_values.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "packages/traffic/pedestrian_controller.h"
#include "packages/traffic/register_traffic.h"
#include "packages/traffic/traffic_network.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Builds small scenes from JSON text and checks the traffic components that come out of them.
// SetUp registers the physics, animation and traffic component types before a test loads anything,
// because the scenes name their components by type. A TrafficNetwork then reads the graph files
// named in its fields, creates the lane nodes and answers sidewalk queries by point index, and a
// PedestrianController walks between those points. Frames are stepped with physics running, so a
// moving body can hit the walker.
class TrafficNetworkTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {PhysicsWorld::entry()}; }
    void SetUp() override {
        EngineTest::SetUp();
        registerPhysicsComponents();
        registerAnimComponents();
        registerTrafficComponents();
    }
    // Returns the loader's error text, which is empty on success, so a test can either demand ""
    // or search the message.
    std::string loadJson(const std::string& json) {
        std::string err;
        engine().loadSceneFromJson(Json::parse(json), "Tiny", LoadSceneMode::Single, err);
        return err;
    }
};

TEST_F(TrafficNetworkTest, LaneNodesAreBuiltFromTheGraphOverTheRoadOnTheirLayer) {
    ASSERT_EQ(loadJson(R"({"objects": [{"name": "Traffic", "components": [{"type": "TrafficNetwork",
        "lanes": "traffic/Tiny.lanes.json", "sidewalks": "traffic/Tiny.sidewalks.json", "nodeLayer": 9}]}]})"),
              "");
    TrafficNetwork* net = TrafficNetwork::current();
    ASSERT_TRUE(net);
    ASSERT_EQ(net->nodes().size(), 2u);
    TrafficLaneNode* a = net->nodes()[0];
    TrafficLaneNode* b = net->nodes()[1];
    EXPECT_EQ(a->gameObject()->path(), "Traffic/Node_0");
    EXPECT_EQ(a->position(), Vec3(0, 1, 0));  // a node's ray down finds the road
    EXPECT_EQ(a->nextNode.get(), b);
    EXPECT_EQ(b->previousNode.get(), a);
    // The first node of the lane has nothing before it, so its back link stays empty while the
    // links between the two nodes agree in both directions.
    EXPECT_FALSE(a->previousNode);
    EXPECT_TRUE(a->twoWay());
    EXPECT_FLOAT_EQ(a->laneWidth, 3.5f);
    EXPECT_EQ(a->gameObject()->layer, 9);
    auto* sphere = a->getComponent<SphereCollider>();
    ASSERT_TRUE(sphere);
    EXPECT_TRUE(sphere->isTrigger());
    // Sidewalk queries deal in point indices: this one gives the nearest point, and neighbour(0,
    // 0) below gives the first neighbour of point 0.
    EXPECT_EQ(net->nearestSidewalkPoint({4, 0, 30}), 1);
    EXPECT_EQ(net->neighbourCount(0), 1);
    EXPECT_EQ(net->neighbour(0, 0), 1);
}

TEST_F(TrafficNetworkTest, ABrokenGraphFileIsRefusedWithTheFieldNamed) {
    writeFile(tempDir() / "traffic" / "Bad.lanes.json", R"({"city": "Bad", "nodes": [{"id": 0, "next": 0}]})");
    EngineConfig cfg = defaultConfig();
    // Graph paths are resolved against the data directory, so the engine is restarted with the
    // temporary one, where the bad file has just been written.
    cfg.dataDir = tempDir().string();
    restart(cfg);
    const std::string err = loadJson(
        R"({"objects": [{"name": "Traffic", "components": [{"type": "TrafficNetwork", "lanes": "traffic/Bad.lanes.json"}]}]})");
    EXPECT_NE(err.find("field 'lanes'"), std::string::npos) << err;
    EXPECT_NE(err.find("traffic/Bad.lanes.json"), std::string::npos) << err;
}

TEST_F(TrafficNetworkTest, APedestrianWalksTheSidewalkAndIsKnockedOverByAFastBody) {
    // The capsule's centre is at half its height, which puts the walker's origin at its feet. It
    // starts 1 m beside the sidewalk line, so reaching x = 5 proves that it walked there.
    ASSERT_EQ(loadJson(R"({"objects": [
        {"name": "Traffic", "components": [{"type": "TrafficNetwork",
          "lanes": "traffic/Tiny.lanes.json", "sidewalks": "traffic/Tiny.sidewalks.json"}]},
        {"name": "Walker", "position": [6, 0, 18], "components": [
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
          {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
          {"type": "PedestrianController", "walkSpeed": 2}]}]})"),
              "");
    auto* walker = engine().findByPath("Walker")->getComponent<PedestrianController>();
    // Called on a living walker to make it choose its target, which is read before any frame has
    // run.
    walker->resetFromDead();
    EXPECT_EQ(walker->targetPoint(), 0);  // (5, 0, 0) is the nearer end
    // The way to (5, 0, 0) is about 18 m, or 9 s at speed 2. The remaining 3 s take it some 6 m
    // back along the sidewalk, hence z above 1.
    seconds(12);  // there, and on along the sidewalk to the far end
    const Vec3 p = walker->transform()->position();
    EXPECT_NEAR(p.x, 5, 0.05f);  // on the sidewalk line
    EXPECT_GT(p.z, 1);

    GameObject* box = engine().createObject("Box");
    // The box starts 3 m behind the walker at the height of its capsule's centre. At 10 m/s it
    // catches even a walker moving away at 2 m/s within 0.375 s, inside the 0.5 s allowed; without
    // gravity it keeps its height.
    box->transform()->setPosition(walker->transform()->position() + Vec3(0, 0.9f, -3));
    box->addComponent<BoxCollider>();
    auto* body = box->addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, 10});
    const Vec3 before = walker->transform()->position();
    seconds(0.5f);
    EXPECT_TRUE(walker->isDead());
    const Vec3 lying = walker->transform()->position();
    seconds(1);
    EXPECT_EQ(walker->transform()->position(), lying);  // walks no more
    EXPECT_LT(glm::distance(lying, before), 2.0f);
    walker->resetFromDead();
    EXPECT_FALSE(walker->isDead());
    // A dot product above 0.999 means upright to within about 2.6 degrees, so the reset must undo
    // the fall as well as clear the dead flag.
    EXPECT_GT(glm::dot(walker->transform()->up(), kUp), 0.999f);
    seconds(1);
    EXPECT_NE(walker->transform()->position(), lying);
}

}  // namespace cb::test
