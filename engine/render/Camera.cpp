/*
 * Picks the main camera and converts points between world, viewport and screen space. World points
 * pass through the view matrix and then the projection; the way back is computed from the field of
 * view and the aspect ratio, with no matrix inverted. Both directions clamp the field of view
 * alike, which keeps them inverse to each other.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera* Camera::Main() {
    Camera* best = nullptr;
    // The strict comparison keeps the first camera met when depths are equal.
    for (Camera* c : All())
        if (c->gameObject() && c->IsActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
    return best;
}

void Camera::SetTargetSize(int width, int height) {
    // Kept at 1 or more, because Aspect() and ScreenPointToRay divide by these.
    pixelWidth_ = width > 0 ? width : 1;
    pixelHeight_ = height > 0 ? height : 1;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float f = farClipPlane > n + 1e-4f ? farClipPlane : n + 1e-4f;
    float fov = Clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(fov * kDeg2Rad, Aspect(), n, f);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = transform();
    // The conjugate of a unit quaternion is its inverse. translate() multiplies on the right, so a
    // point is moved first, then rotated.
    Matrix4x4 rot = glm::mat4_cast(glm::conjugate(t->Rotation()));
    return glm::translate(rot, -t->Position());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix() * view;
    // Points behind the camera still get a finite answer (mirrored, z < 0).
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth_, v.y * pixelHeight_, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float tanHalf = std::tan(Clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
    float z = viewport.z;
    // Viewport 0.5 maps to 0, the view axis; 1 maps to the half extent at distance z.
    Vector3 local{(viewport.x * 2 - 1) * tanHalf * Aspect() * z, (viewport.y * 2 - 1) * tanHalf * z, z};
    const Transform* t = transform();
    return t->Position() + t->Rotation() * local;
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(nearPoint, nearPoint - transform()->Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay({screen.x / pixelWidth_, screen.y / pixelHeight_, 0});
}

}  // namespace engine
