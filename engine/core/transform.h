#pragma once
// Position, rotation and scale in a parent hierarchy.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    void fields(FieldVisitor& f) override;
    // After a tool wrote the fields directly.
    void OnValidate() override { changed(); }

    // Local values (relative to the parent; world values for a root).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; changed(); }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); changed(); }
    void setLocalScale(const Vec3& s) { localScale_ = s; changed(); }
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
    void setLocalEulerAngles(const Vec3& d) { localRotation_ = eulerDegrees(d); changed(); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setEulerAngles(const Vec3& d) { setRotation(eulerDegrees(d)); }
    // Kept between calls and worked out again only after this transform or
    // one above it changed, so a still city costs nothing per frame.
    const Mat4& localToWorld() const;

    // For what keeps world data between frames (the render pass keeps world
    // boxes): the change epoch in which this transform, or one above it, last
    // moved or changed parent. Data worked out in epoch E still holds while
    // changedIn() < E. The keeper advances the epoch once per pass; a change
    // marks the transforms below only once per epoch.
    std::uint32_t changedIn() const { return changedIn_; }
    static std::uint32_t changeEpoch() { return epoch_; }
    static void advanceChangeEpoch() { ++epoch_; }
    Mat4 worldToLocal() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns about an axis given in local space, by degrees.
    void rotate(const Vec3& localAxis, float degrees);
    // Turns about an axis through a world point, by degrees.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the object keeps its place in the world.
    void setParent(Transform* p, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    // Room for `n` more children, so parenting them later allocates nothing.
    void reserveChildren(std::size_t n) { children_.reserve(children_.size() + n); }
    Transform* getChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a "A/B/C" path of child names.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform* t) const;
    int siblingIndex() const;

    // Watches, for code that must hear of moves without polling (the physics
    // world, for its static colliders). A watch counts on the transform and
    // every ancestor; when a watched transform is moved, turned, scaled or
    // re-parented it goes, once, on the moved list until that is taken.
    void addWatch();
    void removeWatch();
    bool watched() const { return (watch_ & kWatchCount) != 0; }
    // Hands over the watched transforms moved since the last call.
    static void takeMoved(std::vector<Transform*>& out);

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint32_t changedIn_ = 0;
    static inline std::uint32_t epoch_ = 1;
    // The world matrix and whether it must be worked out again. A stale
    // transform has only stale ones below it: a matrix is made fresh only
    // after its parent's.
    mutable bool worldStale_ = true;
    mutable Mat4 world_{1.0f};
    void touchBelow();

    // Marks the render pass's change epoch and the world matrices down the
    // tree (a transform marked both ways has everything below marked too) and
    // queues the move for colliders watching it.
    void touch() {
        if (changedIn_ != epoch_ || !worldStale_) touchBelow();
    }
    void changed() {
        touch();
        if (watch_) noteMoved();
    }
    void noteMoved();
    // Keep the ancestors' watch counts right across a change of parent.
    void leaveParent() {
        if (watch_ & kWatchCount) unwatchAncestors();
    }
    void joinParent() {
        if (watch_ & kWatchCount) watchAncestors();
    }
    void unwatchAncestors();
    void watchAncestors();
    // The watches on this transform and below, and (top bit) whether it is on
    // the moved list; in one word so that a transform grows by no more. Not
    // copied: a clone starts unwatched.
    static constexpr std::uint32_t kMovedQueued = 1u << 31;
    static constexpr std::uint32_t kWatchCount = kMovedQueued - 1;
    std::uint32_t watch_ = 0;
};

}  // namespace cb
