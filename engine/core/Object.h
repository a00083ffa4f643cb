// Base of everything the engine can destroy, and Ref<T>, the weak handle that
// code keeps across frames: it reads as null once the object is gone.
#pragma once

#include <memory>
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

    /// True from Destroy() on, until the object is freed at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    /// Unique for the whole run, never reused.
    uint64_t InstanceId() const { return instanceId_; }

protected:
    friend class Engine;
    template <typename T>
    friend class Ref;
    std::shared_ptr<char> life_;  ///< expires when the object is freed
    bool destroying_ = false;
    bool recycling_ = false;  ///< marked by Recycle: kept at the end of the frame
    uint64_t instanceId_;
};

/// Weak handle to an engine object. Null, or the object while it lives.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : ptr_(obj) {
        if (obj) life_ = static_cast<const Object*>(obj)->life_;
    }
    template <typename U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    template <typename U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace engine
