/*
 * Keeps each object's local position, rotation and scale, and derives world values from them
 * through the parent chain. The setters store local values and end in changed(), which marks the
 * matrices from there down as stale and queues the move if something watches. A matrix is worked
 * out again only when localToWorld() is next asked for it. Queued transforms wait on one list
 * shared by all until takeMoved() empties it.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace cb {

namespace {
std::vector<Transform*>& movedList() {
    static std::vector<Transform*> moved;
    return moved;
}
}  // namespace

Transform::~Transform() {
    // A queued transform must leave the list as it dies, or takeMoved() would hand out a dangling
    // pointer.
    if (watch_ & kMovedQueued) std::erase(movedList(), this);
}

void Transform::noteMoved() {
    if (!(watch_ & kWatchCount) || (watch_ & kMovedQueued)) return;
    watch_ |= kMovedQueued;
    movedList().push_back(this);
}

void Transform::takeMoved(std::vector<Transform*>& out) {
    out.clear();
    std::swap(out, movedList());
    // With the bit cleared, the next move queues the transform again. From here on its destructor
    // no longer removes it from `out`.
    for (Transform* t : out) t->watch_ &= ~kMovedQueued;
}

void Transform::addWatch() {
    for (Transform* t = this; t; t = t->parent_) ++t->watch_;
}

void Transform::removeWatch() {
    // The count shares its word with the queued bit, so taking one from a zero count would borrow
    // from that bit.
    for (Transform* t = this; t; t = t->parent_)
        if (t->watch_ & kWatchCount) --t->watch_;
}

// Walks parent_, so it must run while that is still the old parent. With n = 2, an ancestor
// counting 5 drops to 3.
void Transform::unwatchAncestors() {
    const std::uint32_t n = watch_ & kWatchCount;
    for (Transform* t = parent_; t; t = t->parent_) t->watch_ -= std::min(t->watch_ & kWatchCount, n);
    noteMoved();
}

void Transform::watchAncestors() {
    const std::uint32_t n = watch_ & kWatchCount;
    for (Transform* t = parent_; t; t = t->parent_) t->watch_ += n;
    noteMoved();  // a new parent is a new place in the world
}

void Transform::fields(FieldVisitor& f) {
    f("position", localPosition_);
    f("rotation", localRotation_);
    f("scale", localScale_);
}

const Mat4& Transform::localToWorld() const {
    if (worldStale_) {
        const Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
        // Under an unrotated root at x = 10 with scale 2, a local x of 3 comes out at 16.
        world_ = parent_ ? parent_->localToWorld() * m : m;
        worldStale_ = false;
    }
    return world_;
}

void Transform::touchBelow() {
    changedIn_ = epoch_;
    worldStale_ = true;
    // Going through touch() stops at children already marked in this epoch and still stale.
    for (Transform* c : children_) c->touch();
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Multiplies per axis and ignores rotation, so it is exact only while no rotated transform sits
// under an unevenly scaled one.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
    changed();
}

void Transform::setRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    changed();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }

void Transform::rotate(const Vec3& localAxis, float degrees) {
    // Multiplying on the right turns about the local axis; rotateAround() multiplies on the left
    // for a world axis.
    localRotation_ = glm::normalize(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::normalize(localAxis)));
    changed();
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAt looks down -Z; our forward is +Z.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the hierarchy free of cycles, which would make
    // the walks up parent_ endless.
    if (p == parent_ || p == this || (p && p->isChildOf(this))) return;
    // Read before the parent changes, since both depend on it. World scale is not kept: under a
    // new parent of scale 2 the object doubles.
    const Vec3 wp = position();
    const Quat wr = rotation();
    GameObject* go = gameObject();
    Engine::current().reparent(*go, p ? p->gameObject() : nullptr);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
    }
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const auto slash = path.find('/');
        // For "A/B/C" the part is "A" and "B/C" is left for the next round; an empty path returns
        // this transform.
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->name() == part) { next = c; break; }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace cb
