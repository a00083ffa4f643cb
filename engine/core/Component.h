// Components live on game objects. Behaviours are components with the
// per-frame hooks the frame loop calls (see Engine.h for the order).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

protected:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Runs the first step now; later steps once per frame after the update phase.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    // Hooks. Awake once, when first active; OnEnable/OnDisable as it becomes
    // active-and-enabled or stops being so; Start before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics notices, once per contact start, for colliders on this object
    // (and for bodies whose compound includes colliders on child objects).
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Application notices.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class Engine;
    void RefreshState();  ///< runs Awake/OnEnable/OnDisable as the state demands
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
};

}  // namespace engine
