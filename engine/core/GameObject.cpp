/*
 * Creates game objects through the running engine and keeps each one's cached active state in step
 * with its ancestors. An activation change first rewrites the flags of the whole subtree, then
 * walks it again to let behaviours react. Components are attached here too, which registers
 * behaviours for the engine's update phases.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Components go before the transform they may still look at.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* e = Engine::Instance();
    if (!e) {
        Log::Error("GameObject::Create called with no engine running");
        return nullptr;
    }
    GameObject* go = e->CreateObject(std::move(name));
    if (parent) go->transform_.SetParent(parent, false);
    return go;
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The flag goes on the root, since scene changes decide per root; marking a child therefore
    // keeps its whole tree.
    go->transform_.Root()->gameObject()->dontDestroyOnLoad_ = true;
}

bool GameObject::SurvivesSceneChange() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (t->gameObject()->dontDestroyOnLoad_) return true;
    return false;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer {} of '{}' is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform_.Children()) c->gameObject()->SetLayerRecursively(layer);
}

// Reads each activeSelf_ up to the root and never the cached flag, so it holds even before the
// cache is refreshed.
bool GameObject::ComputeActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    // Setting the same value again runs no hooks.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyState();
}

void GameObject::RefreshHierarchyState() {
    // The whole subtree's flags first, so hooks that look at a child see its new state.
    UpdateActiveInHierarchy();
    RunStateHooks();
}

void GameObject::UpdateActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    // Needs a correct parent flag, hence parents before children. An object with activeSelf_ true
    // under an inactive parent gets false, and so does everything below it.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    for (Transform* child : transform_.children_) child->gameObject()->UpdateActiveInHierarchy();
}

void GameObject::RunStateHooks() {
    // Index loops: a hook may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) b->RefreshState();
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject()->RunStateHooks();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // A component added to an object already marked for destruction is marked too, so lookups skip
    // it.
    if (destroying_) raw->destroying_ = true;
    components_.push_back(std::move(c));
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        if (Engine* e = Engine::Instance()) e->RegisterBehaviour(b);
        // Last on purpose: hooks run from here may need the owner and find the component in its
        // list. Without an engine the behaviour is not registered and gets no Update.
        b->RefreshState();
    }
}

}  // namespace engine
