// Base of everything the engine can destroy, and Ref<T>, the handle that code
// keeps to an engine object across frames: the generation-checked Handle of
// engine/core/Handle.h, reading as null once the object is freed.
#pragma once

#include "engine/core/Handle.h"

#include <cstdint>
#include <string>

namespace engine {

class GameObject;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Marks the object; it is destroyed at the end of the frame.
    static void Destroy(Object* obj);
    /// Destroys now. For teardown code that owns the frame (tests, shutdown).
    static void DestroyImmediate(Object* obj);
    /// For pools: reads as destroying from now on like Destroy, but at the end
    /// of the frame the game object is kept, inactive, instead of freed. Its
    /// behaviours get OnDisable (never OnDestroy) in the order destroying would
    /// tear them down, so what they leave (physics records) goes the same way.
    /// A Destroy before then wins.
    static void Recycle(GameObject* obj);
    /// For pools handing a kept game object out as a new one: it, its
    /// components and its children, all the way down, start a new handle
    /// generation, so every Ref taken to them before reads null. The pool then
    /// takes its own Refs again from the objects it kept. Allocates nothing.
    static void RenewHandles(GameObject* obj);

    /// True from Destroy() on, until the object is freed at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    /// Unique for the whole run, never reused.
    uint64_t InstanceId() const { return instanceId_; }
    /// What Ref<T> checks: its generation ends when the object is freed.
    const HandleSlot& LifeSlot() const { return life_; }

protected:
    friend class Engine;
    HandleSlot life_;
    bool destroying_ = false;
    bool recycling_ = false;  ///< marked by Recycle: kept at the end of the frame
    uint64_t instanceId_;
};

/// Handle to an engine object. Null, or the object while it lives.
template <typename T>
using Ref = Handle<T>;

}  // namespace engine
