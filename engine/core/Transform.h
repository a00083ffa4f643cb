// Position, rotation and scale of a game object, and its place in the
// hierarchy. World values are composed from the parents on demand; every
// change bumps a version so physics and rendering can tell what moved.
#pragma once

#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    // Local pose, relative to the parent.
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return ToEulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Euler(deg)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    // World pose.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return ToEulerAngles(Rotation()); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Euler(deg)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    /// World scale, approximate under rotated non-uniform parents.
    Vector3 LossyScale() const;

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    /// Rotation only.
    Vector3 TransformDirection(Vector3 d) const;
    Vector3 InverseTransformDirection(Vector3 d) const;
    /// Rotation and scale, no translation.
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    Vector3 Forward() const { return Rotation() * vec3::forward; }
    Vector3 Right() const { return Rotation() * vec3::right; }
    Vector3 Up() const { return Rotation() * vec3::up; }

    /// Moves by `delta`, read in this transform's own axes (Self) or the world's.
    void Translate(Vector3 delta, Space space = Space::Self);
    /// Turns by `angleDeg` about `axis`, read in own axes (Self) or the world's.
    void Rotate(Vector3 axis, float angleDeg, Space space = Space::Self);
    /// Turns by Euler angles (z, x, y order), read in own axes or the world's.
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = vec3::up);

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Keeps the world pose when `worldPositionStays`, else keeps the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    /// Room for `count` children, for a parent that children keep coming to
    /// and going from (pooled pieces), so taking one in allocates nothing.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    /// Descendant by "a/b/c" path of child names; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* t) const;  ///< true for itself too
    void SetSiblingIndex(int index);

    /// Grows whenever this transform's world pose may have changed.
    uint64_t Version() const;
    /// Grows whenever any transform gets a new parent or leaves one: what
    /// was found by walking up the hierarchy may no longer be so.
    static uint64_t ParentChanges() { return parentChanges_; }

private:
    static inline uint64_t parentChanges_ = 0;
    friend class GameObject;
    friend class Engine;
    void Touch();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    uint64_t version_ = 1;
};

}  // namespace engine
