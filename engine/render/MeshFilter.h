// Which mesh a game object shows. The mesh is either shared (shared_ptr,
// kept alive by every filter that holds it) or borrowed (a raw pointer whose
// owner, e.g. a mesh generator on the same object, outlives the filter).
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) { SetSharedMesh(std::move(m)); }

    Mesh* mesh() const { return mesh_; }
    /// Shares ownership of `m`.
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        owned_ = std::move(m);
        mesh_ = owned_.get();
    }
    /// Borrows `m`; its owner must keep it alive while this filter uses it.
    void SetMesh(Mesh* m) {
        owned_.reset();
        mesh_ = m;
    }

private:
    std::shared_ptr<Mesh> owned_;
    Mesh* mesh_ = nullptr;
};

}  // namespace engine
