// What a roll is made of besides its builder: the root object with its four
// surface objects and their meshes, the builders of those meshes with their
// lists, the face list, and, once it has been thrown, its colliders, body and
// Roll. A thrown roll carries its parts (Roll::parts); when the roll keeper
// retires it they wait, inactive, for the next roll to grow on them, so a
// throw after the first few makes no objects, components or lists.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/roll/CrossSectionFace.h"
#include "game/roll/SubMeshGenerator.h"

#include <memory>
#include <vector>

namespace engine {
class MeshCollider;
class Rigidbody;
}  // namespace engine

namespace game {

class Roll;

struct RollParts {
    engine::Ref<engine::GameObject> root;
    std::vector<CrossSectionFace> faces;
    std::vector<engine::Vector3> hull;
    std::unique_ptr<OutsideSubMeshGenerator> outside;
    std::unique_ptr<InsideSubMeshGenerator> inside;
    std::unique_ptr<SideSubMeshGenerator> side;
    std::unique_ptr<TerminalSectionSubMeshGenerator> terminal;
    /// Made at the first throw; disabled while the roll grows.
    engine::Ref<engine::MeshCollider> outsideCollider;
    engine::Ref<engine::MeshCollider> sideCollider;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Roll> roll;
    /// Cross-sections of the longest roll thrown on these parts: their
    /// meshes' storage and colliders' copies have room for one that long.
    int faceRoom = 0;

    /// Whether every object and component the parts name is still there.
    bool Intact() const;
    /// Starts a new handle generation on every object and component of the
    /// roll, so what anyone kept of the roll it was reads null, and points
    /// the parts' own handles (and those the roll's pieces keep to each
    /// other) at the new one. Only on intact parts.
    void RenewHandles();
};

}  // namespace game
