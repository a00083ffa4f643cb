// A named node of the scene with a transform, a layer, an active flag and
// components. The engine owns every game object; Destroy only marks, the
// object and its children go at the end of the frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject : public Object {
public:
    /// Creates an active object, under `parent` when given (keeping local zero pose).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Marks an object (and so its children) to survive scene changes.
    static void DontDestroyOnLoad(GameObject* go);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// 0..31; out-of-range values are refused with an error.
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    /// Sets the layer on this object and every descendant.
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    /// Kept up to date on every activation or parent change: the frame asks it
    /// of every behaviour, hidden pooled ones included.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool SurvivesSceneChange() const;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }

    /// This object first, then descendants depth-first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children())
            if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents<T>(out);
        for (Transform* c : transform_.Children())
            c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    void RefreshHierarchyState();  ///< after activation changes of this subtree
    /// Walks up the parents (ActiveInHierarchy's cache may be stale mid-change).
    bool ComputeActiveInHierarchy() const;
    void UpdateActiveInHierarchy();
    void RunStateHooks();

    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
};

}  // namespace engine
