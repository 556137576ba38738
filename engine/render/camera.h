#pragma once
// A camera placed by its object's transform, looking along its forward (+z)
// axis with +y up. Screen points are pixels from the bottom-left corner of the
// screen (Screen::width() × Screen::height()); screen z is the distance in
// front of the camera.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/bounds.h"
#include "engine/render/frustum.h"
#include "engine/core/ray.h"

namespace cb {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    int cullingMask = -1;           // one bit per layer the camera sees
    float depth = 0;                // cameras draw in rising depth; later ones on top
    Vec4 rect{0, 0, 1, 1};          // viewport x, y, width, height as fractions of the screen
    Color backgroundColor{0.55f, 0.7f, 0.9f, 1};
    bool clearColor = true;         // false: keep what earlier cameras drew, clear depth only
    // Non-empty: draws into the render target of that name (shown by a
    // RawImage naming it) instead of the screen, `targetSize` pixels square.
    std::string targetTexture;
    int targetSize = 256;

    // The first enabled camera, in the order they were enabled, whose active
    // object is tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Frustum frustum() const;
    // The same with a perspective camera's far plane drawn in to farLimit
    // when that is nearer (the draw distance); an orthographic view (a map
    // from above) keeps its own volume.
    float farClip(float farLimit) const;
    Mat4 projectionMatrix(float farLimit) const;
    Frustum frustum(float farLimit) const;
    // True when any part of the world box is inside the view volume.
    bool isInFrustum(const Bounds& worldBounds) const;
    bool seesLayer(int layer) const;

    // Points behind the camera get a negative z (and mirrored x, y).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The ray from the near plane through a screen point (z is ignored).
    Ray screenPointToRay(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const { return screenPointToRay(Vec3(screen, 0)); }

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    friend class RenderSystem;
    Mat4 viewProjection() const;
    bool listed_ = false;
};

}  // namespace cb
