// Rigid bodies: falling and landing, the kinematic switch, forces and drag,
// leaving and rejoining the world, colliders on children, copies.
#include <gtest/gtest.h>

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/json_values.h"
#include "engine/core/resources.h"
#include "tests/engine/physics/physics_fixture.h"

namespace cb::test {

class BodyTest : public PhysicsTest {};

// Follows one fall from 5 m: first in the air, then at rest, then the details of the single hit
// that the ball's listener kept.
TEST_F(BodyTest, FallingBodyLandsOnStaticBoxAndEachSideHearsOneHit) {
    GameObject* g = ground();
    listen(g, "ground");
    GameObject* ball = object("ball", Vec3(0, 5, 0));
    auto* sphere = ball->addComponent<SphereCollider>();
    Rigidbody* rb = body(ball);
    ContactLog* log = listen(ball, "ball");

    seconds(0.5f);
    // Half a second of free fall covers about 1.23 m, which puts the ball near 3.77 with a speed
    // of about 4.9 m/s.
    EXPECT_LT(ball->transform()->position().y, 4.0f);  // the simulation moves the transform
    EXPECT_LT(rb->velocity().y, -3.0f);
    EXPECT_EQ(contactLog().size(), 0u);

    // The ball's underside has 4.5 m to fall, which takes about 0.96 s, so roughly two seconds
    // remain for it to come to rest with its centre one radius above the ground.
    seconds(2.5f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    // Resting contact does not flicker: one hit on each side over the whole fall.
    EXPECT_EQ(logCount("ball.hit(ground)"), 1u);
    EXPECT_EQ(logCount("ground.hit(ball)"), 1u);

    const Collision& hit = log->lastHit;
    EXPECT_EQ(hit.gameObject(), g);
    // The ground has no Rigidbody, so the other side's body is null and transform() gives the
    // ground object's own transform.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), g->transform());
    // Falling 4.5 m: about 9.4 m/s, seen as the ground coming up at the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 4.5f), 0.6f);
    // Guards the getContact(0) calls below, which need at least one contact point.
    ASSERT_GT(hit.contactCount(), 0);
    // The normal points from the other object towards the one that hears the hit, so the ball sees
    // the ground's normal as up.
    EXPECT_NEAR(hit.getContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.getContact(0).point.y, 0.0f, 0.2f);
    EXPECT_EQ(hit.getContact(0).thisCollider, sphere);
}

// Takes one body from dynamic to kinematic and back, checking what becomes of its velocity at each
// switch.
TEST_F(BodyTest, KinematicBodyIgnoresGravityKeepsWrittenVelocityAndStartsWithItWhenDynamic) {
    GameObject* go = object("bus", Vec3(0, 10, 0));
    box(go);
    Rigidbody* rb = body(go);
    seconds(0.2f);
    ASSERT_LT(rb->velocity().y, -1.0f);

    rb->setIsKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0));  // frozen means standing still
    const Vec3 frozenAt = go->transform()->position();
    rb->setVelocity(Vec3(3, 0, 0));
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 0));
    seconds(1.0f);
    // The written velocity is stored but does not move a kinematic body. The comparison is exact
    // because nothing may touch the transform.
    EXPECT_EQ(go->transform()->position(), frozenAt);
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 0));

    rb->setIsKinematic(false);
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 0));
    seconds(0.5f);
    // The stored 3 m/s takes effect with the switch: 0.5 s gives 1.5 m along X, while gravity
    // pulls the body down again by about 1.2 m.
    EXPECT_NEAR(go->transform()->position().x, frozenAt.x + 1.5f, 0.05f);
    EXPECT_LT(go->transform()->position().y, frozenAt.y - 0.5f);
}

TEST_F(BodyTest, CodeMovesKinematicBodiesAndTeleportsDynamicOnes) {
    GameObject* k = object("walker", Vec3(0, 1, 0));
    k->addComponent<CapsuleCollider>();
    Rigidbody* krb = body(k, true);
    GameObject* d = object("car", Vec3(10, 1, 0));
    box(d);
    // Without gravity the car keeps its height and its 2 m/s, so any change in either would come
    // from the teleport.
    Rigidbody* drb = body(d, false, false);
    drb->setVelocity(Vec3(0, 0, 2));
    frames(3);

    k->transform()->setPosition(Vec3(5, 1, 5));
    d->transform()->setPosition(Vec3(-10, 1, 0));
    frames(2);
    EXPECT_EQ(k->transform()->position(), Vec3(5, 1, 5));
    RaycastHit hit;
    // A ray straight down at the new place shows that the collider went along with the transform.
    ASSERT_TRUE(world().raycast(Vec3(5, 10, 5), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody(), krb);
    // The dynamic body went where code put it and kept moving.
    EXPECT_NEAR(d->transform()->position().x, -10.0f, 1e-4f);
    EXPECT_NEAR(drb->velocity().z, 2.0f, 1e-4f);

    krb->movePosition(Vec3(6, 1, 5));
    frames(2);
    EXPECT_EQ(k->transform()->position(), Vec3(6, 1, 5));
}

struct ForceCase {
    ForceMode mode;
    // Force divides by mass and multiplies by the step: 10 / 2 · 0.02 = 0.1. Acceleration skips
    // the mass: 10 · 0.02 = 0.2. Impulse skips the time: 10 / 2 = 5. VelocityChange skips both and
    // gives 10.
    float expectedVelocity;  // after one 0.02 s step, for 10 units on a 2 kg body
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByTheRule) {
    GameObject* go = object("crate");
    box(go);
    Rigidbody* rb = body(go, false, false);
    // A mass other than 1 is needed to tell Force from Acceleration and Impulse from
    // VelocityChange.
    rb->setMass(2);
    frames(1);
    rb->addForce(Vec3(10, 0, 0), GetParam().mode);
    engine().tick(0.02f);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
    engine().tick(0.02f);  // forces last one step; impulses do not repeat
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f}, ForceCase{ForceMode::Acceleration, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

// The second body has no drag and serves as the control: its speed must stay at 10, so the loss in
// the first comes from drag alone.
TEST_F(BodyTest, DragDividesVelocityEveryStep) {
    GameObject* a = object("dragged");
    box(a);
    Rigidbody* dragged = body(a, false, false);
    dragged->setDrag(1);
    GameObject* b = object("free", Vec3(0, 0, 10));
    box(b);
    Rigidbody* free = body(b, false, false);
    frames(1);
    dragged->setVelocity(Vec3(10, 0, 0));
    free->setVelocity(Vec3(10, 0, 0));
    for (int i = 0; i < 50; ++i) engine().tick(0.02f);
    // Each step divides the speed by 1 + drag · step = 1.02, which leaves about 3.715 after 50
    // steps. Multiplying by 0.98 instead would give about 3.64, outside the tolerance, so the test
    // tells the two rules apart.
    EXPECT_NEAR(dragged->velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.02f);
    EXPECT_NEAR(free->velocity().x, 10.0f, 1e-4f);
}

TEST_F(BodyTest, DeactivatedBodyLeavesTheWorldAndReturnsAsItWasWhereItWasPut) {
    GameObject* go = object("car", Vec3(0, 1, 0));
    box(go);
    Rigidbody* rb = body(go, false, false);
    rb->setVelocity(Vec3(5, 0, 0));
    frames(2);
    EXPECT_EQ(world().bodyCount(), 1u);

    go->setActive(false);
    // No frame runs after setActive, so the body and its collider must leave the world within that
    // call.
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(world().colliderCount(), 0u);
    EXPECT_FALSE(rb->isInWorld());
    go->transform()->setPosition(Vec3(100, 1, 0));  // a pool moving its member
    frames(10);
    EXPECT_FALSE(Physics::raycast(Vec3(100, 10, 0), Vec3(0, -1, 0)));

    go->setActive(true);
    // The velocity from before the pause is back at once. One step of 0.02 s at 5 m/s then moves
    // the car 0.1 m on from where it was put while inactive, not from where it left.
    EXPECT_EQ(rb->velocity(), Vec3(5, 0, 0));
    engine().tick(0.02f);
    EXPECT_NEAR(go->transform()->position().x, 100.1f, 1e-3f);
    EXPECT_TRUE(Physics::raycast(Vec3(go->transform()->position().x, 10, 0), Vec3(0, -1, 0)));
}

// The bus has a body but no collider of its own; its two child boxes carry it, one on each side,
// so that it lands level.
TEST_F(BodyTest, ColliderOnAChildMovesWithTheBodyAndIsReportedAsItself) {
    ground();
    GameObject* bus = object("bus", Vec3(0, 3, 0));
    Rigidbody* rb = body(bus);
    GameObject* front = object("front", Vec3(2, 3, 0), bus->transform());
    BoxCollider* frontBox = box(front);
    GameObject* rear = object("rear", Vec3(-2, 3, 0), bus->transform());
    box(rear);
    seconds(2);
    EXPECT_NEAR(bus->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(front->transform()->position().x, 2.0f, 0.01f);  // it did not tip over

    RaycastHit hit;
    ASSERT_TRUE(world().raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit));
    // The hit names the child's collider, while its rigidbody and its transform are those of the
    // bus that owns the body.
    EXPECT_EQ(hit.collider, frontBox);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), bus->transform());
    // The bus rests at y = 0.5, so the top of the box is at 1 and the ray from 10 travels 9.
    EXPECT_NEAR(hit.distance, 9.0f, 0.03f);
}

TEST_F(BodyTest, ColliderMovedOnItsBodyIsFoundWhereItWent) {
    // One body of two colliders, one of a single collider: both kinds of Bullet shape.
    GameObject* bus = object("bus");
    body(bus, true);
    box(object("hull", Vec3(0), bus->transform()));
    GameObject* door = object("door", Vec3(2, 0, 0), bus->transform());
    box(door);
    GameObject* cart = object("cart", Vec3(0, 0, 10));
    body(cart, true);
    GameObject* lid = object("lid", Vec3(0, 0, 10), cart->transform());
    box(lid);
    // Gates where they are going, so that the simulation's own shapes are seen too.
    GameObject* doorGate = object("doorGate", Vec3(2, 0, 3.8f));
    // A trigger gate spans z = 3.3 to 4.3. The door reaches z = 0.5 at first and 3.5 after its
    // move, so it enters the gate only if the simulation's shape moved as well. The lid does the
    // same along X.
    box(doorGate, Vec3(1), true);
    listen(doorGate, "doorGate");
    GameObject* lidGate = object("lidGate", Vec3(3.8f, 0, 10));
    box(lidGate, Vec3(1), true);
    listen(lidGate, "lidGate");
    frames(2);
    // Nothing may touch a gate before the move, or the enter events below would prove nothing.
    EXPECT_EQ(contactLogText(), "");
    door->transform()->setLocalPosition(Vec3(2, 0, 3));
    lid->transform()->setLocalPosition(Vec3(3, 0, 0));
    frames(2);
    EXPECT_EQ(contactLogText(), "doorGate.enter(door) lidGate.enter(lid)");
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(2, 10, 3), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject(), door);
    // The place each collider left must be empty, so the shape was moved rather than added a
    // second time.
    EXPECT_FALSE(Physics::raycast(Vec3(2, 10, 0), Vec3(0, -1, 0)));
    ASSERT_TRUE(Physics::raycast(Vec3(3, 10, 10), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject(), lid);
    EXPECT_FALSE(Physics::raycast(Vec3(0, 10, 10), Vec3(0, -1, 0)));
}

TEST_F(BodyTest, RemovingTheBodyLeavesItsCollidersStaticAndAddingOneTakesThemAlong) {
    GameObject* prop = object("prop", Vec3(0, 2, 0));
    BoxCollider* b = box(prop);
    frames(2);
    EXPECT_EQ(b->attachedRigidbody(), nullptr);
    // A collider without a body is static, so gravity leaves it at 2.
    EXPECT_NEAR(prop->transform()->position().y, 2.0f, 1e-6f);

    Rigidbody* rb = body(prop);
    // The existing collider is attached as soon as the body is added, before any frame runs.
    EXPECT_EQ(b->attachedRigidbody(), rb);
    seconds(0.5f);
    EXPECT_LT(prop->transform()->position().y, 1.0f);

    destroy(rb);
    // The collider is expected to be static again after this frame, and the height is read only
    // then, as the mark it must keep exactly.
    frames(1);
    const float y = prop->transform()->position().y;
    EXPECT_EQ(b->attachedRigidbody(), nullptr);
    frames(10);
    EXPECT_EQ(prop->transform()->position().y, y);
    EXPECT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0)));
}

TEST_F(BodyTest, CopiesOfATemplateAreIndependentBodies) {
    ground();
    GameObject* crate = Resources::load("physics/crate");
    ASSERT_NE(crate, nullptr);
    GameObject* a = instantiate(*crate, Vec3(0, 5, 0), Quat(1, 0, 0, 0));
    GameObject* b = instantiate(*crate, Vec3(10, 8, 0), Quat(1, 0, 0, 0));
    // Two bodies, not three: the loaded template itself is not in the world.
    EXPECT_EQ(world().bodyCount(), 2u);
    frames(5);
    destroy(a);
    seconds(3);
    EXPECT_EQ(world().bodyCount(), 1u);
    // Copy b has 7.5 m to fall, about 1.24 s, so it has landed by now. Removing copy a on the way
    // did not disturb it.
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(b->transform()->position().x, 10.0f, 0.01f);
}

TEST_F(BodyTest, CentreOfMassShiftsTheBodyFrameNotTheObject) {
    GameObject* go = object("bus", Vec3(0, 5, 0));
    box(go, Vec3(2, 1, 6));
    Rigidbody* rb = body(go, false, false);
    rb->setCenterOfMass(Vec3(0, 0, 2));
    frames(1);
    // Bullet places a body by its centre of mass, so its position is 2 m ahead of the object's
    // own, which must not move.
    EXPECT_NEAR(rb->bulletBody().getCenterOfMassPosition().z(), 2.0f, 1e-5f);
    EXPECT_NEAR(go->transform()->position().z, 0.0f, 1e-5f);
    // Spinning about the shifted centre swings the object's origin round it.
    rb->setAngularVelocity(Vec3(0, 3.14159265f, 0));
    // π radians per second for one second is half a turn. The object's origin starts 2 m behind
    // the centre at z = 2 and ends 2 m beyond it, at z = 4.
    seconds(1);
    EXPECT_NEAR(go->transform()->position().z, 4.0f, 0.05f);
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    GameObject* go = object("truck", Vec3(0, 5, 0));
    BoxCollider* cab = box(go, Vec3(2, 2, 2));  // 8 m³
    cab->setCenter(Vec3(0, 1, 3));
    Rigidbody* rb = body(go, false, false);
    EXPECT_NEAR(glm::length(rb->centerOfMass() - Vec3(0, 1, 3)), 0.0f, 1e-5f);
    BoxCollider* bed = box(object("bed", Vec3(0, 5, -1), go->transform()), Vec3(2, 2, 6));  // 24 m³
    frames(2);
    // The mean is weighted by volume. In the body's space the cab is at (0, 1, 3) and the bed at
    // (0, 0, -1), so y = 8 · 1 / 32 = 0.25 and z = (8 · 3 - 24 · 1) / 32 = 0.
    EXPECT_NEAR(glm::length(rb->centerOfMass() - Vec3(0, 0.25f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(rb->bulletBody().getCenterOfMassPosition().y(), 5.25f, 1e-5f);
    destroy(bed);
    frames(2);
    EXPECT_NEAR(glm::length(rb->centerOfMass() - Vec3(0, 1, 3)), 0.0f, 1e-5f);
    // Setting a centre by hand turns the automatic one off. The Bullet body then sits at 5 - 1 = 4
    // while the object stays at 5.
    rb->setCenterOfMass(Vec3(0, -1, 0));
    EXPECT_FALSE(rb->automaticCenterOfMass());
    frames(2);
    EXPECT_NEAR(rb->bulletBody().getCenterOfMassPosition().y(), 4.0f, 1e-5f);
    EXPECT_NEAR(go->transform()->position().y, 5.0f, 1e-5f);
    (void)cab;
}

// Bad values meet two rules. A setter called from code logs an error and keeps the old value; the
// same kind of mistake in scene data makes the whole load fail with a message.
TEST_F(BodyTest, BadBodyValuesAreRefused) {
    GameObject* go = object("crate", Vec3(0, 5, 0));
    box(go);
    go->setActive(false);
    auto* rb = go->addComponent<Rigidbody>();
    rb->setMass(-3);  // from code: refused, the body keeps what it had
    EXPECT_TRUE(Log::contains("component 'Rigidbody': mass must be above 0, got -3; it keeps its value", LogLevel::Error));
    EXPECT_EQ(rb->mass(), 1.0f);
    go->setActive(true);
    seconds(0.5f);
    // The body still falls normally once active, so the refused mass left nothing broken behind.
    EXPECT_LT(go->transform()->position().y, 4.0f);

    struct Case { const char* fields; const char* message; };
    const Case cases[] = {
        {R"("mass": -3)", "field 'mass': must be above 0, got -3"},
        {R"("drag": -1)", "field 'drag': must be at least 0, got -1"},
        {R"("centerOfMass": [0, 1, 0])", "field 'centerOfMass': is not used while 'automaticCenterOfMass' is on"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto doc = nlohmann::json::parse(cat(R"({"objects": [{"name": "Crate", "components": [{"type": "Rigidbody", )",
                                         c.fields, "}]}]}"));
        EXPECT_EQ(engine().loadSceneFromJson(doc, "bad_body", LoadSceneMode::Additive, error), nullptr) << c.fields;
        // The message must name the object, the component and the field. It is searched for as a
        // part of the error, so other text may stand around it.
        EXPECT_NE(error.find(cat("object 'Crate': component 'Rigidbody': ", c.message)), std::string::npos) << error;
    }
}

}  // namespace cb::test
