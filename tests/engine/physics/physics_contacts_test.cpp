// Trigger and collision hooks: who hears them, in which order, and the rule
// that every enter gets exactly one exit whatever happens to either side.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace cb::test {

// Shared scene for the tests about how a contact ends. Tests that build their own objects use
// locals of the same names and leave these members null.
class ContactTest : public PhysicsTest {
protected:
    // A 4 m trigger zone at the origin and a bus (body on the root, its box on
    // a child "hull") sitting inside it, each side listening.
    void busInZone() {
        zone = object("zone");
        zoneBox = box(zone, Vec3(4), true);
        listen(zone, "zone");
        bus = object("bus", Vec3(0.5f, 0, 0));
        // The body is dynamic but has no gravity, so the bus stays in the zone until a test moves
        // it.
        busBody = body(bus, false, false);
        listen(bus, "bus");
        // `object` places things in world space, so the hull sits at x = 0.5 like its parent, not
        // at 1.0.
        hull = object("hull", Vec3(0.5f, 0, 0), bus->transform());
        hullBox = box(hull);
        listen(hull, "hull");
        // The steps run here so that the enter hooks are already in the log when a test begins to
        // act.
        frames(3);
    }
    GameObject *zone = nullptr, *bus = nullptr, *hull = nullptr;
    BoxCollider *zoneBox = nullptr, *hullBox = nullptr;
    Rigidbody* busBody = nullptr;
};

TEST_F(ContactTest, BodyPassingThroughATriggerEntersThenExitsOnBothSides) {
    GameObject* stop = object("stop");
    // The zone spans x from -1 to 1. The car's front starts at -4.5 and covers 3.5 m at 10 m/s in
    // 0.35 s; its rear starts at -5.5 and needs 6.5 m, or 0.65 s, to clear the far side.
    box(stop, Vec3(2), true);
    stop->tag = "BusPoint";
    ContactLog* stopLog = listen(stop, "stop");
    std::string seenTag;
    // The tag is read inside the hook, which shows that the other collider is usable there.
    stopLog->onEnter = [&](Collider& other) { seenTag = other.tag(); };
    GameObject* car = object("car", Vec3(-5, 0, 0));
    car->tag = "Player";
    box(car);
    body(car, false, false)->setVelocity(Vec3(10, 0, 0));
    listen(car, "car");

    seconds(0.3f);  // the front reaches the zone at 0.35 s
    EXPECT_EQ(contactLogText(), "");
    seconds(0.1f);
    EXPECT_EQ(contactLogText(), "stop.enter(car) car.enter(stop)");
    EXPECT_EQ(seenTag, "Player");
    seconds(0.2f);  // fully out at 0.65 s
    // Still inside the zone: staying there adds no further enters.
    EXPECT_EQ(contactLog().size(), 2u);
    seconds(0.1f);
    EXPECT_EQ(contactLogText(), "stop.enter(car) car.enter(stop) stop.exit(car) car.exit(stop)");
    seconds(1);
    EXPECT_EQ(contactLog().size(), 4u);
}

TEST_F(ContactTest, ColliderOnAChildTellsItsOwnObjectAndTheBodysObject) {
    busInZone();
    // The object holding the collider hears first, then the object holding the body.
    EXPECT_EQ(contactLogText(), "zone.enter(hull) hull.enter(zone) bus.enter(zone)");
    // Contacts are counted per pair of colliders, not per listener: three log lines, one contact.
    EXPECT_EQ(world().contactCount(), 1u);
}

// The bus has no collider on its root, so each line in its log must come from a child. The rear
// box coincides with the zone at x = -2, the front spans 1.5 to 2.5 and the nose 2.4 to 3.4, which
// gives an overlap of 0.1 m; the tail touches nothing.
TEST_F(ContactTest, ContactsNameTheChildColliderThatTouches) {
    GameObject* zone = object("zone", Vec3(-2, 0, 0));
    box(zone, Vec3(1), true);
    listen(zone, "zone");
    GameObject* bus = object("bus");
    body(bus, false, false);
    listen(bus, "bus");
    box(object("front", Vec3(2, 0, 0), bus->transform()));
    box(object("rear", Vec3(-2, 0, 0), bus->transform()));
    // A second body whose nose pokes into the bus's front.
    GameObject* car = object("car", Vec3(5.4f, 0, 0));
    body(car, false, false);
    box(object("nose", Vec3(2.9f, 0, 0), car->transform()));
    box(object("tail", Vec3(7.9f, 0, 0), car->transform()));
    listen(car, "car");
    frames(2);
    EXPECT_EQ(logCount("zone.enter(rear)"), 1u);
    EXPECT_EQ(logCount("bus.enter(zone)"), 1u);
    EXPECT_EQ(logCount("bus.hit(nose)"), 1u);
    EXPECT_EQ(logCount("car.hit(front)"), 1u);
    EXPECT_EQ(contactLog().size(), 4u) << contactLogText();
}

// Different ways to end the one contact made by `busInZone`, from either side and at the level of
// object, collider or body.
enum class Act {
    DeactivateZone,
    DeactivateBusRoot,  // the body goes first, then the collider on its child
    DeactivateHull,
    DisableZoneCollider,
    DisableHullCollider,
    DisableBusBody,  // the hull turns static: two static colliders do not meet
    DestroyZone,
    DestroyBusRoot,
    DestroyHullCollider,
};

struct ExitCase {
    const char* name;
    Act act;
    bool canUndo;
};

class ExitRuleTest : public ContactTest, public ::testing::WithParamInterface<ExitCase> {
protected:
    // The undoable acts are all switches, so `false` turns the thing off and `true` turns it on
    // again. The destroying acts ignore the argument, which is why the caller must not ask to undo
    // them.
    void act(bool undo) {
        const bool on = undo;
        switch (GetParam().act) {
            case Act::DeactivateZone: zone->setActive(on); break;
            case Act::DeactivateBusRoot: bus->setActive(on); break;
            case Act::DeactivateHull: hull->setActive(on); break;
            case Act::DisableZoneCollider: zoneBox->setEnabled(on); break;
            case Act::DisableHullCollider: hullBox->setEnabled(on); break;
            case Act::DisableBusBody: busBody->setEnabled(on); break;
            case Act::DestroyZone: destroy(zone); break;
            case Act::DestroyBusRoot: destroy(bus); break;
            case Act::DestroyHullCollider: destroy(hullBox); break;
        }
    }
    // The three listeners are counted one by one, so an exit that is missing for one and doubled
    // for another cannot cancel out in a total.
    void expectCounts(std::size_t enters, std::size_t exits) {
        SCOPED_TRACE(contactLogText());
        EXPECT_EQ(logCount("zone.enter(hull)"), enters);
        EXPECT_EQ(logCount("hull.enter(zone)"), enters);
        EXPECT_EQ(logCount("bus.enter(zone)"), enters);
        EXPECT_EQ(logCount("zone.exit(hull)"), exits);
        EXPECT_EQ(logCount("hull.exit(zone)"), exits);
        EXPECT_EQ(logCount("bus.exit(zone)"), exits);
    }
};

TEST_P(ExitRuleTest, EveryEnterGetsExactlyOneExitAndReturningInsideEntersAgain) {
    busInZone();
    expectCounts(1, 0);
    act(false);
    frames(5);
    // The exit is owed even to the side that was switched off or destroyed: with DeactivateZone,
    // the zone must still log `zone.exit(hull)`.
    expectCounts(1, 1);
    // Destroyed things cannot come back, so these cases only wait to see that no second exit
    // follows. The return also keeps the code below from using a destroyed bus.
    if (!GetParam().canUndo) {
        frames(10);
        expectCounts(1, 1);
        return;
    }
    act(true);
    frames(3);
    expectCounts(2, 1);
    // The second contact is ended by plain movement. The hull follows its parent far beyond the
    // zone's edge at x = 2.
    bus->transform()->setPosition(Vec3(20, 0, 0));
    frames(3);
    expectCounts(2, 2);
    frames(10);
    expectCounts(2, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ExitRuleTest,
    ::testing::Values(ExitCase{"DeactivateZone", Act::DeactivateZone, true},
                      ExitCase{"DeactivateBusRoot", Act::DeactivateBusRoot, true},
                      ExitCase{"DeactivateHull", Act::DeactivateHull, true},
                      ExitCase{"DisableZoneCollider", Act::DisableZoneCollider, true},
                      ExitCase{"DisableHullCollider", Act::DisableHullCollider, true},
                      ExitCase{"DisableBusBody", Act::DisableBusBody, true},
                      ExitCase{"DestroyZone", Act::DestroyZone, false},
                      ExitCase{"DestroyBusRoot", Act::DestroyBusRoot, false},
                      ExitCase{"DestroyHullCollider", Act::DestroyHullCollider, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter picks who hides the coin: true for the coin's own hook, false for the car's.
class HideOnEnterTest : public ContactTest, public ::testing::WithParamInterface<bool> {};

// A coin hidden on touch: whichever side hides it, both hear the enter, then
// both hear the exit, once.
TEST_P(HideOnEnterTest, ZoneHiddenFromInsideAnEnterHookStillReachesBothSidesOnce) {
    GameObject* coin = object("coin");
    box(coin, Vec3(1), true);
    ContactLog* coinLog = listen(coin, "coin");
    GameObject* car = object("car", Vec3(0.5f, 0, 0));
    box(car);
    body(car, false, false);
    ContactLog* carLog = listen(car, "car");
    (GetParam() ? coinLog : carLog)->onEnter = [&](Collider&) { coin->setActive(false); };
    frames(3);
    // When the coin hides itself in the first hook, the car has not been told yet; it must still
    // get its enter, and no exit may come ahead of it.
    EXPECT_EQ(contactLogText(), "coin.enter(car) car.enter(coin) coin.exit(car) car.exit(coin)");
    frames(5);
    EXPECT_EQ(contactLog().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(WhoHides, HideOnEnterTest, ::testing::Values(false, true));

TEST_F(ContactTest, CodeMovedKinematicBodyEntersAndLeavesAtTheNextStep) {
    GameObject* gate = object("gate");
    box(gate, Vec3(2), true);
    listen(gate, "gate");
    GameObject* walker = object("walker", Vec3(50, 0, 0));
    walker->addComponent<CapsuleCollider>();
    body(walker, true);
    frames(3);
    walker->transform()->setPosition(Vec3(0, 0, 0));
    // A single step has to notice the new position, although the body was placed by code and has
    // no velocity to carry it there.
    engine().tick(0.02f);
    EXPECT_EQ(contactLogText(), "gate.enter(walker)");
    walker->transform()->setPosition(Vec3(-50, 0, 0));
    engine().tick(0.02f);
    EXPECT_EQ(contactLogText(), "gate.enter(walker) gate.exit(walker)");
}

TEST_F(ContactTest, TriggersMeetOnlyWithABodyOnOneSide) {
    GameObject* a = object("a");
    box(a, Vec3(2), true);
    listen(a, "a");
    GameObject* b = object("b", Vec3(0.5f, 0, 0));
    box(b, Vec3(2), true);
    listen(b, "b");
    frames(5);
    EXPECT_EQ(contactLogText(), "");
    // The triggers have overlapped since the start. Adding a body, even a kinematic one, to one of
    // them is what makes the pair count, so the enter comes now.
    body(b, true);
    frames(2);
    EXPECT_EQ(contactLogText(), "a.enter(b) b.enter(a)");
}

// A standing prop is a trigger; when the bus touches it, it becomes a loose
// solid body that the bus then knocks away.
TEST_F(ContactTest, TriggerTurnedIntoASolidBodyFromItsOwnEnterHook) {
    GameObject* prop = object("prop");
    BoxCollider* propBox = box(prop, Vec3(1), true);
    ContactLog* propLog = listen(prop, "prop");
    // The hook changes the pair while it is being reported. The trigger contact must then be
    // closed with exits on both sides before the solid one opens with hits.
    propLog->onEnter = [&](Collider&) {
        body(prop, false, false);
        propBox->setIsTrigger(false);
    };
    GameObject* car = object("car", Vec3(-3, 0, 0));
    box(car);
    Rigidbody* carBody = body(car, false, false);
    carBody->setMass(1000);
    carBody->setVelocity(Vec3(10, 0, 0));
    listen(car, "car");
    // The car's front starts at x = -2.5 and meets the prop's face at -0.5 after 0.2 s, which
    // leaves 0.3 s for the push.
    seconds(0.5f);
    // Exits come before enters within a step.
    EXPECT_EQ(contactLogText(), "prop.enter(car) car.enter(prop) prop.exit(car) car.exit(prop) prop.hit(car) car.hit(prop)");
    EXPECT_GT(prop->transform()->position().x, 1.0f);
}

TEST_F(ContactTest, CollisionMatrixKeepsIgnoringLayersApart) {
    ground(9);
    GameObject* ghost = object("ghost", Vec3(-3, 2, 0));
    ghost->layer = 8;
    box(ghost);
    body(ghost);
    GameObject* crate = object("crate", Vec3(3, 2, 0));
    crate->layer = 8;
    box(crate);
    body(crate);
    // The zone lies below the ground and straight under the ghost, so a ghost that falls through
    // the ground also passes through it. It shares the ground's layer, so it must not notice.
    GameObject* zone = object("zone", Vec3(-3, -3, 0));
    zone->layer = 9;
    box(zone, Vec3(2), true);
    listen(zone, "zone");
    Physics::ignoreLayerCollision(8, 9);
    // The pair is set as (8, 9) and read as (9, 8): the matrix is symmetric.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    crate->layer = 0;  // moved out of the ignored layer at run time
    seconds(1.5f);
    EXPECT_LT(ghost->transform()->position().y, -2.0f);  // through the ground, unseen by the zone
    // The crate was moved to layer 0, so the ground holds it: top at 0 plus half the box's height
    // is 0.5.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    EXPECT_EQ(contactLogText(), "");

    Physics::ignoreLayerCollision(8, 9, false);
    // The same ghost in the same zone is now noticed, so the silence before came from the matrix
    // alone.
    ghost->transform()->setPosition(Vec3(-3, -3, 0));
    frames(3);
    EXPECT_EQ(contactLogText(), "zone.enter(ghost)");
}

}  // namespace cb::test
