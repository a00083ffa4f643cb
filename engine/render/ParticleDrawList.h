// What the renderer needs to draw particles: a list of camera-facing quads.
// A particle component owns one ParticleDrawList, fills `particles` each
// frame (reusing the storage) and sets `visible`; the renderer draws every
// visible list whose owner object is active. Lists register themselves on
// construction, so nothing else needs to be told about them.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Registered.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;

struct ParticleQuad {
    Vector3 position{0, 0, 0};  ///< world units, world space
    float size = 0.1f;          ///< world units, full width of the quad
    Color color = Color::White();
    float rotation = 0.0f;  ///< degrees about the view axis
};

class ParticleDrawList : public Registered<ParticleDrawList> {
public:
    /// `owner` (may be null) gates drawing on its active state and layer.
    explicit ParticleDrawList(const GameObject* owner = nullptr) : owner_(owner) {}

    std::vector<ParticleQuad> particles;
    /// Null draws soft round dots; otherwise the quad shows this texture.
    std::shared_ptr<Texture> texture;
    bool visible = true;
    /// Additive blending (glow) instead of alpha blending.
    bool additive = false;

    const GameObject* Owner() const { return owner_; }

private:
    const GameObject* owner_;
};

}  // namespace engine
