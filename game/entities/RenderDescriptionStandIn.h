// STAND-IN for the renderer's MeshFilter, MeshRenderer and Light in templates, until
// the render components register their own field readers: it keeps what a
// template says (the mesh primitive and its size, the material's asset
// path) so templates that draw things load and can be checked today.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace game {

class MeshFilterStandIn : public engine::Component {
public:
    std::string primitive;  ///< "box", "cylinder", "sphere", "plane", ...
    engine::Vector3 size{1, 1, 1};
};

class MeshRendererStandIn : public engine::Component {
public:
    std::string materialPath;  ///< "Assets/Game/Material/....mat.json"
    bool castShadows = true;
};

class LightStandIn : public engine::Component {
public:
    int typeIndex = 0;  ///< 0 directional, 1 point
    engine::Vector4 color{1, 1, 1, 1};
    float intensity = 1;
};

}  // namespace game
