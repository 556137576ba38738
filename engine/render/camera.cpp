/*
 * Turns a camera's lens fields and its transform into view and projection matrices, frustums, and
 * conversions between world and screen. Nothing is cached: each call reads the current fields, so
 * changes count at once. The lens values pass through one set of limits first, which keeps
 * projection and picking rays in agreement. Enabling and disabling add the camera to the render
 * system's list and take it out, and the lookups of cameras read that list.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"

namespace cb {
namespace {

constexpr float kMinNear = 0.01f;
constexpr float kMinDepth = 0.01f;
constexpr float kMinFov = 0.01f, kMaxFov = 179.0f;
constexpr float kMinOrthoSize = 0.0001f;

// The values the projection actually uses. Data is checked at load; this only
// keeps the matrices finite when code sets a lens the projection cannot use.
struct Lens {
    float fov, near, far, size;
};

Lens lensOf(const Camera& c) {
    Lens l;
    // An orthographic near plane may be zero or negative; a perspective one divides by depth and
    // must stay above 0.
    l.near = c.orthographic ? c.nearClipPlane : std::max(c.nearClipPlane, kMinNear);
    l.far = std::max(c.farClipPlane, l.near + kMinDepth);
    l.fov = std::clamp(c.fieldOfView, kMinFov, kMaxFov);
    l.size = std::max(std::abs(c.orthographicSize), kMinOrthoSize);
    return l;
}

}  // namespace

Camera::~Camera() {
    // Takes a camera that is still listed out of the list, which holds plain pointers.
    if (listed_)
        if (RenderSystem* s = RenderSystem::find()) s->remove(*this);
}

// The first tagged camera in list order wins; null if none has the tag.
Camera* Camera::main() {
    for (Camera* c : RenderSystem::get().cameras())
        if (c->gameObject()->compareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return RenderSystem::get().cameras(); }

// A camera drawing into a target sees the target; one on the screen sees its
// viewport rectangle of it.
int Camera::pixelWidth() const {
    // Targets are square, so width and height both use targetSize and the aspect is 1.
    if (!targetTexture.empty()) return std::max(targetSize, 1);
    // A screen 1920 wide with rect.z at 0.5 gives 960. The minimum of 1 keeps aspect() from
    // dividing by zero.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::width()) * std::clamp(rect.z, 0.0f, 1.0f))));
}
int Camera::pixelHeight() const {
    if (!targetTexture.empty()) return std::max(targetSize, 1);
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::height()) * std::clamp(rect.w, 0.0f, 1.0f))));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
    // The inverse of the camera's placement; its scale plays no part.
    const Transform* t = transform();
    // The conjugate of a unit quaternion is its inverse. The move to the origin is applied first,
    // then the turn.
    return glm::mat4_cast(glm::conjugate(t->rotation())) * glm::translate(Mat4(1.0f), -t->position());
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(farClipPlane); }

float Camera::farClip(float farLimit) const {
    return orthographic ? farClipPlane : std::min(farClipPlane, farLimit);
}

Mat4 Camera::projectionMatrix(float farLimit) const {
    Lens l = lensOf(*this);
    // With farClipPlane 1000 and a limit of 200, a perspective camera ends at 200 while an
    // orthographic one keeps 1000. The far plane still stays beyond the near one.
    l.far = std::max(farClip(farLimit), l.near + kMinDepth);
    if (orthographic) {
        // size is half the view's height, so half the width follows from the aspect.
        const float w = l.size * aspect();
        return glm::orthoLH_NO(-w, w, -l.size, l.size, l.near, l.far);
    }
    return glm::perspectiveLH_NO(glm::radians(l.fov), aspect(), l.near, l.far);
}

Mat4 Camera::viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

Frustum Camera::frustum() const { return Frustum::fromMatrix(viewProjection()); }

Frustum Camera::frustum(float farLimit) const {
    return Frustum::fromMatrix(projectionMatrix(farLimit) * worldToCameraMatrix());
}

bool Camera::isInFrustum(const Bounds& worldBounds) const { return frustum().intersects(worldBounds); }

bool Camera::seesLayer(int layer) const {
    // The range check comes first because shifting by 32 or more is undefined. A mask of 5 sees
    // layers 0 and 2.
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(cullingMask) >> layer) & 1u);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no projection; keep the numbers finite.
    float w = clip.w;
    if (std::abs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    const float nx = clip.x / w, ny = clip.y / w;
    // Maps -1..1 to pixels: nx of 0.5 on a width of 800 gives 600. z is the distance along the
    // view direction, negative behind the camera.
    return Vec3((nx * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
                (ny * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), view.z);
}

Ray Camera::screenPointToRay(const Vec3& screen) const {
    // Built in the camera's frame from the lens, not by inverting the
    // projection, which loses precision toward the far plane.
    const Lens l = lensOf(*this);
    // The reverse of worldToScreenPoint: x of 600 on a width of 800 gives 0.5. The z of screen is
    // not used.
    const float nx = 2.0f * screen.x / static_cast<float>(pixelWidth()) - 1.0f;
    const float ny = 2.0f * screen.y / static_cast<float>(pixelHeight()) - 1.0f;
    const Transform* t = transform();
    const Quat rot = t->rotation();
    Ray r;
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel shifts the origin on the near plane instead
        // of the direction.
        r.origin = t->position() + rot * Vec3(nx * l.size * aspect(), ny * l.size, l.near);
        r.direction = rot * kForward;
    } else {
        const float h = std::tan(glm::radians(l.fov) * 0.5f);
        // Depth is 1 here, so multiplying by l.near puts the origin on the near plane. It must not
        // be normalised before that.
        const Vec3 dir(nx * h * aspect(), ny * h, 1.0f);
        r.origin = t->position() + rot * (dir * l.near);
        r.direction = glm::normalize(rot * dir);
    }
    return r;
}

void Camera::fields(FieldVisitor& f) {
    f("fieldOfView", fieldOfView, range(1, 179));
    f("nearClipPlane", nearClipPlane, finite());
    f("farClipPlane", farClipPlane, finite());
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize, above(0));
    f("cullingMask", cullingMask);
    f("depth", depth);
    f("rect", rect);
    f("backgroundColor", backgroundColor);
    f("clearColor", clearColor);
    f("targetTexture", targetTexture);
    f("targetSize", targetSize);
}

std::string Camera::checkFields() const {
    // Written as a negated comparison so that NaN is refused too.
    if (!orthographic && !(nearClipPlane > 0))
        return cat("field 'nearClipPlane': a perspective camera needs a near plane above 0, got ", nearClipPlane);
    if (!(farClipPlane > nearClipPlane))
        return cat("field 'farClipPlane': must lie beyond nearClipPlane (", nearClipPlane, "), got ", farClipPlane);
    return {};
}

void Camera::OnEnable() {
    if (RenderSystem* s = RenderSystem::find()) s->add(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* s = RenderSystem::find()) s->remove(*this);
}

}  // namespace cb
