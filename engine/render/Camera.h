// A perspective camera looking along its transform's +z (left-handed).
// Viewport space: x, y in 0..1 from the bottom-left corner, z = distance in
// world units along the camera's forward. Screen space: the same in pixels
// of the target (the window's drawable size, set by the renderer each frame;
// 1080x1920 reference pixels until a renderer says otherwise).
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/Registered.h"

#include <cstdint>

namespace engine {

class Camera : public Behaviour, public Registered<Camera> {
public:
    /// Vertical, degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Lower depth draws first; the lowest clears the colour, later ones only depth.
    float depth = 0.0f;
    /// Bit n set: objects on layer n are drawn.
    uint32_t cullingMask = 0xffffffffu;
    /// Moves only what is drawn, in the camera's own axes (x right, y up),
    /// world units: a shake the player sees that no game rule, ray or
    /// projection ever reads.
    Vector3 viewJitter{0, 0, 0};

    /// The lowest-depth enabled camera; null when none.
    static Camera* Main();

    /// Pixels of the render target.
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    void SetTargetSize(int width, int height);
    float Aspect() const { return static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_); }

    Matrix4x4 ProjectionMatrix() const;
    /// World to camera space (no scale: the camera's scale is ignored).
    Matrix4x4 WorldToCameraMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Inverse of WorldToViewportPoint: (x, y) viewport, z = distance along forward.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// Ray from the near plane through a viewport point (z ignored).
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

private:
    int pixelWidth_ = 1080;
    int pixelHeight_ = 1920;
};

}  // namespace engine
