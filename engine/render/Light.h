// A light source. The renderer uses the first enabled directional light
// (with its shadow map) and up to Light::kMaxPointLights enabled point lights.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Registered.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Behaviour, public Registered<Light> {
public:
    static constexpr int kMaxPointLights = 4;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    /// World units; point lights fade to nothing at this distance.
    float range = 10.0f;
    /// Directional lights only.
    bool shadows = true;
    /// 0..1, how dark a shadowed surface gets relative to its lit value.
    float shadowStrength = 0.7f;
};

}  // namespace engine
