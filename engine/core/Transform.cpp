/*
 * Works out world poses by walking up the parent links from local position, rotation and scale,
 * and turns world setters back into local values through the parent's inverse. No world value is
 * cached, so a read costs one step per ancestor. Each pose change ends in Touch, which stamps the
 * transform from one shared clock, and Version reports the newest stamp up the chain. A parent
 * link and the parent's child list have to change together, as DetachFromParent and SetParent do.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// One clock for all transforms: a version taken from it is larger than any
// version handed out before, so a parent's move shows in its children.
uint64_t NextVersion() {
    // New transforms start at version 1, so the first stamp handed out, 2, is already newer.
    static uint64_t clock = 1;
    return ++clock;
}
}  // namespace

void Transform::Touch() { version_ = NextVersion(); }

// A parent stamped 9 above a child stamped 5 makes the child answer 9, so a move writes to one
// transform and not to its descendants.
uint64_t Transform::Version() const {
    uint64_t v = version_;
    for (Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Kept at unit length, which the matrix conversion and the composed rotations rely on.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Touch();
}

// Translation * rotation * scale: multiplying the rotation's columns equals a scale matrix on its
// right.
Matrix4x4 Transform::LocalMatrix() const {
    Matrix4x4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vector4(localPosition_, 1.0f);
    return m;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    for (Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Solves parent * local = q for the local rotation; scale plays no part.
void Transform::SetRotation(Quaternion q) {
    q = glm::normalize(q);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q;
    Touch();
}

// Either order would do: the local position is held in the parent's space, so this transform's own
// rotation does not affect it.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 r = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(r) : r;
}

// Undoes TransformPoint from the outermost parent inwards: translation, then rotation, then scale.
// An axis scaled to 0 cannot be inverted and answers 0 instead of dividing by zero.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 d = glm::inverse(localRotation_) * (local - localPosition_);
    return {localScale_.x != 0 ? d.x / localScale_.x : 0.0f, localScale_.y != 0 ? d.y / localScale_.y : 0.0f,
            localScale_.z != 0 ? d.z / localScale_.z : 0.0f};
}

Vector3 Transform::TransformDirection(Vector3 d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return glm::inverse(Rotation()) * d; }

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 r = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(r) : r;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 d = glm::inverse(localRotation_) * local;
    return {localScale_.x != 0 ? d.x / localScale_.x : 0.0f, localScale_.y != 0 ? d.y / localScale_.y : 0.0f,
            localScale_.z != 0 ? d.z / localScale_.z : 0.0f};
}

// Self turns the delta but does not scale it: (0, 0, 2) moves two world units even at scale 5.
void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self)
        SetPosition(Position() + TransformDirection(delta));
    else
        SetPosition(Position() + delta);
}

// Multiplying on the right turns about the transform's own axes, on the left about the world's.
void Transform::Rotate(Vector3 axis, float angleDeg, Space space) {
    Quaternion r = AngleAxis(angleDeg, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion r = Euler(eulerDeg);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - Position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation
    // stays.
    if (SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

// Neither stamps a version nor adjusts the local pose; SetParent does both once the new link is in
// place.
void Transform::DetachFromParent() {
    if (parent_) ++parentChanges_;
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Activity and world pose are read before the links change, since both depend on the old
    // parent.
    bool wasActive = owner_->ActiveInHierarchy();
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{};
    if (worldPositionStays) {
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        ++parentChanges_;
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * wr) : wr;
        // World scale 2 under a parent of scale 4 becomes local 0.5; a zero parent axis keeps the
        // world value as local.
        Vector3 ps = parent_ ? parent_->LossyScale() : vec3::one;
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Stamped even if the local values are unchanged, so Version still grows after leaving a
    // parent with a newer stamp.
    Touch();
    if (wasActive != owner_->ComputeActiveInHierarchy()) owner_->RefreshHierarchyState();
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// An empty path answers this transform. Among children of the same name the first is taken, with
// no return to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_->Name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

// The index counts places after removal: in A, B, C, moving A to 2 gives B, C, A. Larger values
// clamp to the end; a root is left alone.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    index = Clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

}  // namespace engine
