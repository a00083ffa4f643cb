// Draws the mesh of the MeshFilter on the same object with its materials.
// Sub-mesh 0 uses materials[0]; a missing material draws the fallback.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Registered.h"

#include <memory>
#include <vector>

namespace engine {

class MeshRenderer : public Component, public Registered<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { materials.push_back(std::move(m)); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }

    /// First material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials[0].get(); }
    void SetMaterial(std::shared_ptr<Material> m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials[0] = std::move(m);
    }

    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;

private:
    bool enabled_ = true;
};

}  // namespace engine
