#pragma once
// Bullet-side state shared by the physics sources; not for use elsewhere.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace cb {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& r) { return btTransform(toBt(r), toBt(p)); }

inline constexpr std::uint32_t kNone = UINT32_MAX;

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// Read from a Bullet object's user pointer by the pair filter and the contact
// scan. userIndex3 carries kMagic so that objects other code adds to the
// world are told apart.
struct Entity {
    static constexpr int kMagic = 0x43425048;
    enum class Kind : std::uint8_t { Collider, Body };
    Kind kind = Kind::Collider;
    Motion motion = Motion::Static;
    bool trigger = false;
    int layer = 0;
    Rigidbody* body = nullptr;     // the body the object moves with (or is)
    std::uint32_t record = kNone;  // Kind::Collider: the collider's record
};
const Entity* entityOf(const btCollisionObject* o);

// Local transform values of an object and its ancestors, as last seen: a
// cheap way to notice that code moved something.
struct ChainLink {
    const Transform* t;
    Vec3 p;
    Quat r;
    Vec3 s;
};
// Compares from `from` up to (not including) `stop`.
bool chainChanged(const Transform* from, const Transform* stop, const std::vector<ChainLink>& chain);
void storeChain(const Transform* from, const Transform* stop, std::vector<ChainLink>& chain);

// Static colliders are many and seldom move. Each watches its transform (see
// Transform::addWatch), so a step looks only at those under a transform that
// was moved; the watch then tells whether the collider's pose really changed.
// A static collider's layer is read again when it moves or is enabled.
struct StaticWatch {
    static constexpr std::size_t kDepth = 4;  // deeper chains use the collider's own
    const GameObject* object = nullptr;
    std::uint32_t record = kNone;
    int layer = 0;
    std::uint8_t depth = 0;
    bool deep = false;
    std::array<ChainLink, kDepth> links;
};

struct ColliderRuntime {
    ColliderRuntime() { chain.reserve(kTypicalDepth); }
    static constexpr std::size_t kTypicalDepth = 8;  // transforms between a collider and its body or root
    PhysicsWorld::State* world = nullptr;
    std::uint32_t record = kNone;  // in the world's table while enabled
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
    bool objectInWorld = false;
    bool solid = false;            // part of the owner's shape (triggers ride along on their own object)
    Rigidbody* owner = nullptr;    // body it moves with
    btTransform local = btTransform::getIdentity();  // pose in the owner's body frame
    ColliderShape geom;            // as built
    bool built = false;
    bool trigger = false;          // as built
    Vec3 scale{1, 1, 1};           // world scale the shape was built for
    std::vector<ChainLink> chain;
    std::uint32_t watch = kNone;   // in the world's static list
    Entity entity;
};

struct BodyRuntime {
    PhysicsWorld::State* world = nullptr;
    std::uint32_t index = kNone;  // in the world's body list while enabled
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;          // enabled in the world (Bullet may not have it while it is rebuilt)
    bool bulletIn = false;         // added to the Bullet world
    bool kinematicBuilt = false;   // as Bullet has it
    Vec3 com{0, 0, 0};             // the centre of mass in use, object space
    std::vector<Collider*> attached;
    std::vector<ChainLink> chain;
    Vec3 comOffset{0, 0, 0};       // object origin to body frame, in the body's rotation
    Vec3 scale{1, 1, 1};
    Vec3 kinematicVelocity{0, 0, 0}, kinematicAngular{0, 0, 0};
    Vec3 contactVelocity{0, 0, 0};  // as the step began, for Collision::relativeVelocity
    bool hasMovePosition = false, hasMoveRotation = false, moved = false;
    Vec3 movePosition{0, 0, 0};
    Quat moveRotation{1, 0, 0, 0};
    float dampingStep = 0;
    bool queued = false;  // in the world's dirty-body list
    Entity entity;
};

// One contact between two colliders, keyed by their records (lo < hi).
struct ContactPair {
    std::uint64_t key = 0;
    std::uint32_t genLo = 0, genHi = 0;
    bool trigger = false;
    bool alive = true;
    Ref<Collider> lo, hi;
    // Objects told of the enter, so that the same ones hear of the exit:
    // [0] lo's collider object, [1] lo's body object, [2], [3] the same for hi.
    std::array<Ref<GameObject>, 4> told;
};

struct Candidate {
    std::uint64_t key;
    std::uint32_t genLo, genHi;
    float minDistance;
    bool trigger;
    bool loIsBody0;  // the manifold's body 0 is the lo side
    const btPersistentManifold* manifold;
};

struct EnterEvent {
    std::uint32_t pair;
    std::uint32_t firstContact, contactCount;  // collisions
    Vec3 velLo, velHi;
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const std::array<std::uint32_t, 32>& masks) : masks_(masks) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const std::array<std::uint32_t, 32>& masks_;
};

struct PhysicsWorld::State {
    State();
    ~State();
    static ColliderRuntime& runtimeOf(const Collider& c) { return *c.rt_; }
    static BodyRuntime& runtimeOf(const Rigidbody& b) { return *b.rt_; }

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::array<std::uint32_t, 32> layerMasks;  // bit b of [a]: layers a and b collide
    PairFilter filter{layerMasks};
    bool filterChanged = false;
    bool reuseCallbacks = false;
    bool stepping = false;
    float step = 0.02f;

    // ---- colliders and bodies ----
    struct Record {
        Collider* collider = nullptr;
        std::uint32_t generation = 1;
        std::uint64_t serial = 0;
        bool dirty = false;
    };
    std::vector<Record> records;
    std::vector<std::uint32_t> freeRecords;
    std::uint64_t nextSerial = 1;
    std::size_t liveColliders = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dirty;  // record, generation
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<StaticWatch> statics;
    std::vector<Transform*> moved, walk;  // reused by syncPoses
    std::vector<Collider*> scratchColliders;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetCollider(Collider& c);
    void markDirty(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void forgetBody(Rigidbody& b);
    void bodyPropsChanged(Rigidbody& b);
    void bodyMotionChanged(Rigidbody& b);
    void markBodyDirty(Rigidbody& b);
    void markSubtreeDirty(GameObject& go);

    void flush();
    void syncPoses();
    void syncStaticsUnder(Transform& t);
    void syncStatic(std::uint32_t watch);
    void prepare();
    void buildCollider(Collider& c);
    void detachCollider(Collider& c);
    void refreshBody(Rigidbody& b);
    void pullOut(Rigidbody& b);
    void putIn(Rigidbody& b);
    Vec3 centroid(Rigidbody& b);
    void applyBodyProps(Rigidbody& b);
    void applyDamping(Rigidbody& b);
    btTransform poseOf(const Collider& c) const;
    void teleport(Rigidbody& b);
    void followTriggers(Rigidbody& b);
    void writeBack();
    void readdAll();
    void addWatch(Collider& c);
    void removeWatch(Collider& c);
    btTransform bodyFrame(Rigidbody& b);
    btTransform colliderWorld(const Collider& c) const;
    Rigidbody* findBody(const Collider& c) const;
    int groupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int maskOf(int layer) const { return static_cast<int>(layerMasks[static_cast<std::size_t>(layer & 31)]); }

    // ---- contacts ----
    std::vector<ContactPair> pairs, nextPairs;
    std::vector<Candidate> candidates;
    std::vector<ContactPair> exits;
    std::vector<EnterEvent> enters;
    std::vector<ContactPoint> points;          // of the collision enters, normals for the lo side
    std::vector<std::uint32_t> pendingExits;  // pairs ended by a collider leaving
    bool dispatching = false, draining = false;
    Collision collision;

    void scanContacts();
    void dispatchContacts();
    void endPairsOf(std::uint32_t record, std::uint32_t generation);
    void drainExits();
    void deliverExit(const ContactPair& p);
    // The colliders of one side of a pair and the objects told of it; records
    // them in the pair so the exit goes to the same objects. False when a side is gone.
    struct Side {
        Collider* self;
        Collider* other;
        GameObject* own;
        GameObject* body;
    };
    bool tellSide(ContactPair& p, int side, Side& out);
    void deliverTriggerEnter(std::uint32_t pair);
    void deliverCollisionEnter(const EnterEvent& e);
    std::uint32_t recordOf(const btCollisionObject* o, int childIndex) const;

    // ---- queries ----
    std::vector<const btDbvtNode*> stack;
    std::vector<std::pair<std::uint64_t, Collider*>> found;
};

// Exact shape tests for the queries (world space).
bool rayHitsShape(const ColliderShape& s, const btTransform& pose, const Vec3& origin, const Vec3& dir,
                  float maxDistance, float& distance, Vec3& normal);
bool sphereTouchesShape(const ColliderShape& s, const btTransform& pose, const Vec3& center, float radius);
void shapeBounds(const ColliderShape& s, const Vec3& position, const Quat& rotation, Vec3& min, Vec3& max);
// The Bullet shape for a built geometry.
std::unique_ptr<btCollisionShape> makeBulletShape(const ColliderShape& s);

// "Root/Child" and the component's registered name, for messages.
std::string componentLabel(const Component& c);

}  // namespace cb
