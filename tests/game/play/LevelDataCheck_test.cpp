// The level records and the checks that refuse templates the stop sequence
// cannot play.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/BusPointInfo.h"
#include "game/core/LevelInfoCarrier.h"
#include "game/play/LevelDataCheck.h"
#include "game/vehicle/M_CarController.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/walker/limb_swing.h"
#include "tests/game/play/game_flow_fixture.h"

namespace cb::test {

class LevelDataCheckTest : public GameTest {
protected:
    // Returns the faults found in a template. One that cannot be loaded yields a single "not
    // loaded" entry, so a missing file can never pass as a template without faults, and callers
    // may use front() on it.
    std::vector<std::string> faults(const std::string& path) {
        GameObject* t = Resources::load(path);
        EXPECT_TRUE(t) << path;
        return t ? checkLevelTemplate(*t, path) : std::vector<std::string>{"not loaded"};
    }
};

TEST_F(LevelDataCheckTest, ASoundTemplatePassesAndItsCarrierRegistersWhenCreated) {
    EXPECT_TRUE(faults("levelcheck/Good").empty());
    GameObject* t = Resources::load("levelcheck/Good");
    GameObject* level = instantiate(*t);
    auto* carrier = level->getComponent<LevelInfoCarrier>();
    EXPECT_EQ(LevelInfoCarrier::instance.get(), carrier);
    EXPECT_EQ(carrier->EnvNo, 3);
    ASSERT_EQ(carrier->cameraAnimPositions.size(), 1u);
    // The reference must have been redirected to the CamB inside the new copy. If it still pointed
    // into the template, the camera would follow an object that is not in the level.
    EXPECT_EQ(carrier->cameraAnimPositions[0].endPos.get(), level->transform()->find("CamB"));
    GameObject* second = instantiate(*t);  // a later carrier replaces the earlier
    EXPECT_EQ(LevelInfoCarrier::instance.get(), second->getComponent<LevelInfoCarrier>());
}

TEST_F(LevelDataCheckTest, EveryBrokenRuleIsNamed) {
    // A single template breaks several rules at once, so the check has to gather all faults and
    // not stop at the first. The messages are matched by part, which leaves their wording around
    // it free.
    const auto f = faults("levelcheck/Broken");
    auto has = [&](const std::string& part) {
        for (const auto& s : f)
            if (s.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Busspoints[0]: HumansToLoad is 2 but 1 passengers wait"));
    EXPECT_TRUE(has("Busspoints[1] is the final stop and must board nobody"));
    EXPECT_TRUE(has("Busspoints[1]: 2 passengers get off but path has only 1 walk-away targets"));
    EXPECT_TRUE(faults("levelcheck/NoCarrier").front().find("has no LevelInfoCarrier") != std::string::npos);
}

TEST_F(LevelDataCheckTest, ABusWhoseWayOutIsTooShortIsRefused) {
    GameObject* t = Resources::load("levelcheck/ShortPathBus");
    ASSERT_TRUE(t);
    const auto f = checkBusTemplate(*t, "bus");
    // Exactly one fault: the template is sound apart from its exit path, so the message can only
    // come from that rule.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("UnloadingPath needs at least 4 waypoints"), std::string::npos) << f[0];
}

// The game's own buses, as the gameplay scene lists them: each seats the
// busiest stop of any level and drives, looks and seats unlike the others.
TEST_F(GameFlowTest, EveryBusSeatsTheBusiestStopAndNoTwoAreAlike) {
    load("GamePlay");
    std::vector<std::string> levels = gm().levelsName;
    // levelsName holds the career templates only, and time mode boards passengers too.
    levels.push_back("TimeMode");
    int busiest = 0;
    for (const std::string& name : levels) {
        GameObject* level = Resources::load("Levels/" + name);
        ASSERT_TRUE(level) << name;
        for (const Ref<GameObject>& stop : level->getComponent<LevelInfoCarrier>()->Busspoints)
            busiest = std::max(busiest, stop->getComponent<BusPointInfo>()->HumansToLoad);
    }
    // With a busiest stop of 0, every bus would pass the seat check below without proving
    // anything.
    ASSERT_GT(busiest, 0);
    ASSERT_EQ(gm().playersNames.size(), 5u);
    // Sets drop duplicates, so five buses leave five entries only if no two share a value. A
    // single shared mass, for example, would leave four.
    std::set<float> masses, engines, brakes, steering, lengths;
    std::set<std::string> colours;
    std::set<bool> doors;
    for (const std::string& name : gm().playersNames) {
        SCOPED_TRACE(name);
        GameObject* bus = Resources::load("Players/" + name);
        ASSERT_TRUE(bus);
        const auto* seats = bus->getComponent<M_CarController>();
        EXPECT_GE(static_cast<int>(seats->animalPositions.size()), busiest);
        for (const Ref<Transform>& seat : seats->animalPositions) EXPECT_TRUE(seat);
        // The flag and the door object have to agree: a bus marked with a second door needs one to
        // move, and one without the mark must not carry it.
        EXPECT_EQ(seats->Is2ndDoor, static_cast<bool>(seats->door2));
        const auto* drive = bus->getComponent<VehicleController>();
        masses.insert(bus->getComponent<Rigidbody>()->mass());
        engines.insert(drive->engineForce);
        brakes.insert(drive->brakeForce);
        steering.insert(drive->maxSteerAngle);
        GameObject* body = bus->transform()->find("Body")->gameObject();
        lengths.insert(body->getComponent<MeshFilter>()->size.z);
        // The material's path stands in for the colour, so two buses sharing a body material count
        // as alike.
        colours.insert(body->getComponent<MeshRenderer>()->materials.at(0)->path);
        doors.insert(seats->Is2ndDoor);
        EXPECT_TRUE(checkBusTemplate(*bus, name).empty());
    }
    for (const auto* distinct : {&masses, &engines, &brakes, &steering, &lengths})
        EXPECT_EQ(distinct->size(), 5u);
    EXPECT_EQ(colours.size(), 5u);
    EXPECT_EQ(doors.size(), 2u);  // one door and two doors both among them
}

// Drawn from primitives: the tyres' axles lie across the bus, the front pair
// turns with the steering and every wheel rolls as the bus drives.
TEST_F(GameFlowTest, TheBusWheelsSteerAndRollWithTheVehicle) {
    GameObject* ground = engine().createObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at height 0. At 400 by 400 it is
    // wide enough for the bus to drive its curve without leaving it.
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
    GameObject* bus = instantiate(*Resources::load("Players/Bus1"));
    bus->transform()->setPosition({0, 0.6f, 0});
    auto* drive = bus->getComponent<VehicleController>();
    frames(30);  // settled on its springs
    // Turns a direction from the wheel's own axes into the bus's. Taking out the bus's rotation
    // matters because the bus itself turns during the drive. In wheel axes Y is the axle and X a
    // spoke.
    auto inBus = [&](const char* wheel, Vec3 v) {
        const Transform* w = bus->transform()->find(wheel);
        return glm::inverse(bus->transform()->rotation()) * (w->rotation() * v);
    };
    // Taken at rest, before any throttle, as the reference for the rolling checks at the end.
    const Vec3 spokeFront = inBus("Wheels/FrontLeft", {1, 0, 0}), spokeRear = inBus("Wheels/RearLeft", {1, 0, 0});
    EXPECT_GT(std::abs(inBus("Wheels/FrontLeft", {0, 1, 0}).x), 0.999f) << "standing: every axle across the bus";
    drive->controls.throttle = 1;
    drive->controls.steering = 1;
    seconds(2);
    // Without real speed and a real steering angle the checks below would say nothing, so the test
    // stops here if the bus did not move or steer.
    ASSERT_GT(drive->speed(), 2);
    ASSERT_GT(drive->steerAngle(), 5);
    const Vec3 frontAxle = inBus("Wheels/FrontLeft", {0, 1, 0}), rearAxle = inBus("Wheels/RearLeft", {0, 1, 0});
    EXPECT_NEAR(std::abs(frontAxle.y), 0, 1e-3) << "axles stay level";
    // Steering turns the axle about the upright, so its sideways part shrinks with the cosine of
    // the angle: at 30 degrees it would be about 0.87. The absolute value allows an axle that
    // points to either side.
    EXPECT_NEAR(std::abs(frontAxle.x), std::cos(glm::radians(drive->steerAngle())), 1e-2);
    EXPECT_GT(std::abs(rearAxle.x), 0.999f) << "rear wheels do not steer";
    // Rolled: the spokes point elsewhere about the axle.
    EXPECT_LT(std::abs(glm::dot(spokeRear, inBus("Wheels/RearLeft", {1, 0, 0}))), 0.99f);
    // Two unit spokes with a product below 0.99 are more than about 8 degrees apart. The absolute
    // value also counts a spoke that made exactly half a turn as unmoved.
    EXPECT_LT(std::abs(glm::dot(spokeFront, inBus("Wheels/FrontLeft", {1, 0, 0}))), 0.99f);
}

// Passengers drawn as figures: opposite limbs swing while the figure walks and
// rest when it sits.
TEST_F(GameFlowTest, ThePassengerFigureSwingsItsLimbsOnlyWhileWalking) {
    GameObject* t = Resources::load("Passengers/Passenger");
    ASSERT_TRUE(t);
    GameObject* p = instantiate(*t);
    // Each limb is a pivot that swings, with its visible mesh as a child, hence the "/Mesh" paths.
    // Body and Head do not swing and carry their mesh directly.
    for (const char* part : {"Body", "Head", "LeftLeg/Mesh", "RightLeg/Mesh", "LeftArm/Mesh", "RightArm/Mesh"})
        EXPECT_TRUE(p->transform()->find(part) && p->transform()->find(part)->gameObject()->getComponent<MeshRenderer>())
            << part;
    auto limb = [&](const char* n) { return p->transform()->find(n)->gameObject()->getComponent<LimbSwing>(); };
    auto* anim = p->getComponent<Animator>();
    anim->play("Walk");
    frames(20);
    // Comes first because limbs that never moved would meet the mirror checks with zeros.
    EXPECT_GT(std::abs(limb("LeftLeg")->angle()), 5);
    EXPECT_NEAR(limb("LeftLeg")->angle(), -limb("RightLeg")->angle(), 1e-3);
    // Angles are divided by each limb's own amplitude, since arms and legs may swing by different
    // amounts. A leg at half its swing needs the arm on that side at minus half.
    EXPECT_NEAR(limb("LeftArm")->angle() / limb("LeftArm")->amplitude, -limb("LeftLeg")->angle() / limb("LeftLeg")->amplitude, 1e-3)
        << "an arm swings against the leg on its side";
    anim->play("Sittng idle");
    // Half a second for the limbs to come to rest. The check then asks for exactly 0, so a swing
    // that merely fades to a small angle would fail.
    frames(30);
    for (const char* n : {"LeftLeg", "RightLeg", "LeftArm", "RightArm"}) EXPECT_EQ(limb(n)->angle(), 0) << n;
}

}  // namespace cb::test
