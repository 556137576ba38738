// Exact ray and sphere tests against one collider's shape, its bounds, and
// the Bullet shape it is simulated with.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/collision_mesh.h"
#include "engine/physics/physics_internal.h"

namespace cb {

namespace {

constexpr float kTouchTolerance = 1e-4f;

struct Pose {
    Vec3 p;
    Quat r;
};
// The local tests undo the rotation with its inverse and assume that it carries no scale, hence
// the unit quaternion.
Pose poseFrom(const btTransform& t) { return {toVec3(t.getOrigin()), glm::normalize(toQuat(t.getRotation()))}; }

Vec3 axisVector(int a) {
    Vec3 v(0);
    v[a] = 1;
    return v;
}

// Projects the point onto the segment's line and clamps to the ends. A segment shorter than about
// 1e-6 counts as the point a, which avoids a division by zero.
Vec3 closestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 1e-12f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// From "Real-Time Collision Detection" (Ericson), 5.1.5.
Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // The dot products sort p into corner, edge and face regions. Here p lies behind a along both
    // edges, so the corner itself is nearest.
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Edge a-b. For a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -2, 0), d1 is 4 and d3 is -12,
    // so the fraction is 4 / 16 and the point (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (std::fabs(sum) < 1e-20f) return a;  // a degenerate triangle
    // Over the face, v and w are the weights of b and c, and a takes the rest.
    const float v = vb / sum, w = vc / sum;
    return a + ab * v + ac * w;
}

// Rays that start inside a shape do not hit it.
bool rayBox(const Vec3& o, const Vec3& d, const Vec3& h, float maxD, float& t, Vec3& n) {
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) return false;
    // Cuts the ray with the three slabs between opposite faces. tmin is the latest entry so far
    // and tmax the earliest exit; the axis of the latest entry gives the face that is hit.
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab misses if it starts outside it; otherwise that slab sets no
        // limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        // From (0, 0, -5) along +z at a box with half extents of 1, the z slab gives 4 and 6, so
        // the hit is at 4 with normal (0, 0, -1).
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = d[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative tmin puts the entry behind the origin. axis stays -1 if no slab set an entry, as
    // with a zero direction.
    if (axis < 0 || tmin < 0 || tmin > maxD) return false;
    t = tmin;
    n = Vec3(0);
    n[axis] = sign;
    return true;
}

// Solves t² + 2bt + c2 = 0 for a unit-length d and takes the nearer root. From (0, 0, -5) along +z
// at a unit sphere on the origin, b is -5, c2 is 24, disc is 1 and hitT is 4.
bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxD, float& t, Vec3& n) {
    const Vec3 oc = o - c;
    const float c2 = glm::dot(oc, oc) - r * r;
    const float b = glm::dot(oc, d);
    if (c2 <= 0 || b > 0) return false;  // inside, or heading away
    const float disc = b * b - c2;
    if (disc < 0) return false;
    const float hitT = -b - std::sqrt(disc);
    if (hitT < 0 || hitT > maxD) return false;
    t = hitT;
    n = glm::normalize(o + d * t - c);
    return true;
}

// Tests the side as an endless cylinder cut to the stretch between the cap centres, then both cap
// spheres, and keeps the nearest hit in best.
bool rayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxD, float& t, Vec3& n) {
    const Vec3 q = closestOnSegment(o, a, b);
    if (glm::dot(o - q, o - q) <= r * r) return false;
    bool hit = false;
    float best = maxD;
    // The side: points whose projection falls between the cap centres.
    const Vec3 ba = b - a, oa = o - a;
    const float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    const float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
    const float A = baba - bard * bard, B = baba * rdoa - baoa * bard, C = baba * oaoa - baoa * baoa - r * r * baba;
    // A vanishes when the ray runs along the axis, and baba when the capsule is a bare sphere; the
    // caps then do all the work.
    if (baba > 1e-12f && A > 1e-12f) {
        const float h = B * B - A * C;
        if (h >= 0) {
            const float s = (-B - std::sqrt(h)) / A;
            // Position along the axis, scaled by baba: 0 is level with a, and baba with b.
            const float y = baoa + s * bard;
            if (s >= 0 && s <= best && y > 0 && y < baba) {
                best = s;
                n = glm::normalize(oa + d * s - ba * (y / baba));
                hit = true;
            }
        }
    }
    float s;
    Vec3 sn;
    // With best as the limit, a cap counts only if it is no farther than the side hit.
    if (raySphere(o, d, a, r, best, s, sn) && s <= best) {
        best = s;
        n = sn;
        hit = true;
    }
    if (raySphere(o, d, b, r, best, s, sn) && s <= best) {
        best = s;
        n = sn;
        hit = true;
    }
    if (hit) t = best;
    return hit;
}

// Keeps the nearest hit on a front face. Back faces are filtered out, so a ray passes through a
// surface it meets from behind.
struct MeshRay : btTriangleRaycastCallback {
    MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        if (fraction < best) {
            best = fraction;
            hitNormal = normal;
            hit = true;
        }
        // The returned fraction becomes Bullet's new limit, so it passes over triangles farther
        // along the ray.
        return fraction;
    }
    float best = 1;
    btVector3 hitNormal{0, 1, 0};
    bool hit = false;
};

// Gets candidate triangles in unscaled mesh space and scales them before measuring, so the sphere
// stays round and distances are true lengths.
struct MeshSphere : btTriangleCallback {
    Vec3 center, scale;
    float radius2;
    bool hit = false;
    void processTriangle(btVector3* tri, int, int) override {
        // The walk over the triangles cannot be ended from here, so the remaining calls just
        // return.
        if (hit) return;
        const Vec3 a = toVec3(tri[0]) * scale, b = toVec3(tri[1]) * scale, c = toVec3(tri[2]) * scale;
        const Vec3 q = closestOnTriangle(center, a, b, c);
        if (glm::dot(q - center, q - center) <= radius2) hit = true;
    }
};

// Both mesh tests divide by the scale, so a nearly flat one has to be refused first.
bool degenerateScale(const Vec3& s) { return std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f; }

}  // namespace

// dir must have unit length: the sphere and capsule formulas leave out its square, and distances
// are measured along it. distance and normal are written only on a hit.
bool rayHitsShape(const ColliderShape& s, const btTransform& pose, const Vec3& origin, const Vec3& dir,
                  float maxDistance, float& distance, Vec3& normal) {
    const Pose P = poseFrom(pose);
    const Quat inv = glm::inverse(P.r);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 n;
            // In the box's own axes it is centred on the origin. Turning and shifting keep
            // lengths, so only the normal has to be turned back.
            if (!rayBox(inv * (origin - P.p), inv * dir, s.halfExtents, maxDistance, distance, n)) return false;
            normal = P.r * n;
            return true;
        }
        case ColliderShape::Kind::Sphere: return raySphere(origin, dir, P.p, s.radius, maxDistance, distance, normal);
        case ColliderShape::Kind::Capsule: {
            const Vec3 half = P.r * axisVector(s.axis) * s.halfHeight;
            return rayCapsule(origin, dir, P.p + half, P.p - half, s.radius, maxDistance, distance, normal);
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || degenerateScale(s.scale)) return false;
            // Into the mesh's own, unscaled space; fractions along the ray carry over.
            const Vec3 from = (inv * (origin - P.p)) / s.scale;
            const Vec3 to = (inv * (origin + dir * maxDistance - P.p)) / s.scale;
            MeshRay cb(toBt(from), toBt(to));
            s.mesh->bulletShape()->performRaycast(&cb, toBt(from), toBt(to));
            if (!cb.hit) return false;
            // A fraction of 0.25 with a maxDistance of 10 is a hit at 2.5.
            distance = cb.best * maxDistance;
            // Normals scale inversely to stay perpendicular: under scale (2, 1, 1) the slope
            // direction (1, -1, 0) becomes (2, -1, 0), and the normal (1, 1, 0) has to become
            // (0.5, 1, 0).
            normal = glm::normalize(P.r * (toVec3(cb.hitNormal) / s.scale));
            return true;
        }
    }
    return false;
}

bool sphereTouchesShape(const ColliderShape& s, const btTransform& pose, const Vec3& center, float sphereRadius) {
    const Pose P = poseFrom(pose);
    const float radius = sphereRadius + kTouchTolerance;  // touching counts, whatever the rounding
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 local = glm::inverse(P.r) * (center - P.p);
            // The nearest point of the solid box. A centre inside is its own nearest point, so it
            // touches at distance 0.
            const Vec3 q = glm::clamp(local, -s.halfExtents, s.halfExtents);
            return glm::dot(local - q, local - q) <= radius * radius;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = radius + s.radius;
            return glm::dot(center - P.p, center - P.p) <= r * r;
        }
        case ColliderShape::Kind::Capsule: {
            const Vec3 half = P.r * axisVector(s.axis) * s.halfHeight;
            const Vec3 q = closestOnSegment(center, P.p - half, P.p + half);
            const float r = radius + s.radius;
            return glm::dot(center - q, center - q) <= r * r;
        }
        // Only the triangles count: a sphere inside a closed mesh and clear of its surface does
        // not touch it.
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || degenerateScale(s.scale)) return false;
            const Vec3 local = glm::inverse(P.r) * (center - P.p);  // scaled mesh space
            const Vec3 unscaled = local / s.scale;
            // The search runs in unscaled space, so a radius of 1 under scale (2, 1, 1) reaches
            // (0.5, 1, 1). Without abs, a mirrored axis would turn the search box inside out.
            const Vec3 reach = Vec3(radius) / glm::abs(s.scale);
            MeshSphere cb;
            cb.center = local;
            cb.scale = s.scale;
            cb.radius2 = radius * radius;
            s.mesh->bulletShape()->processAllTriangles(&cb, toBt(unscaled - reach), toBt(unscaled + reach));
            return cb.hit;
        }
    }
    return false;
}

void shapeBounds(const ColliderShape& s, const Vec3& position, const Quat& rotation, Vec3& min, Vec3& max) {
    Vec3 extents(0);
    Vec3 center = position;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::mat3 m = glm::mat3_cast(rotation);
            // Each turned axis adds its absolute share. A box with half extents of 1, turned 45°
            // about z, reaches 0.707 + 0.707 = 1.414 along x.
            for (int i = 0; i < 3; ++i) extents += glm::abs(m[i]) * s.halfExtents[i];
            break;
        }
        case ColliderShape::Kind::Sphere: extents = Vec3(s.radius); break;
        case ColliderShape::Kind::Capsule:
            extents = glm::abs(rotation * axisVector(s.axis) * s.halfHeight) + Vec3(s.radius);
            break;
        case ColliderShape::Kind::Mesh: {
            // Without a mesh the bounds shrink to the single point at position.
            if (!s.mesh) break;
            const Vec3 lo = s.mesh->boundsMin() * s.scale, hi = s.mesh->boundsMax() * s.scale;
            Vec3 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
            // The three bits of corner pick low or high per axis: 5 takes hi.x, lo.y and hi.z.
            // Taking min and max afterwards also sorts out a negative scale, which swaps lo and
            // hi.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
                const Vec3 w = position + rotation * p;
                a = glm::min(a, w);
                b = glm::max(b, w);
            }
            min = a;
            max = b;
            return;
        }
    }
    min = center - extents;
    max = center + extents;
}

std::unique_ptr<btCollisionShape> makeBulletShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
            // Bullet keeps the margin inside the box; thin boxes need a thin one.
            const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            // A thinnest half extent of 0.1 gives a margin of 0.025; from 0.16 up it stays at
            // 0.04.
            box->setMargin(std::min(0.04f, thinnest * 0.25f));
            return box;
        }
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            // Bullet's capsule height runs between the cap centres: radius 0.5 and halfHeight 1
            // give a height of 2 and a full length of 3.
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfHeight);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfHeight);
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfHeight);
        case ColliderShape::Kind::Mesh:
            // Needs a mesh. The scaled shape only points to the mesh's own Bullet shape, so the
            // mesh must outlive it.
            return std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->bulletShape(), toBt(s.scale));
    }
    return std::make_unique<btEmptyShape>();
}

}  // namespace cb
