// The one way to hold something you do not own across frames: a
// generation-checked handle. Whatever others may call back owns a HandleSlot
// (engine objects through Object, systems through SystemBase, a few plain
// classes as a member) and hands it out through LifeSlot(). A slot is an
// index into one table plus the generation it was given; freeing the owner
// bumps the slot's generation, so every Handle to it reads null from then on,
// and the index goes back to a free list for the next owner, which gets the
// new generation. A stale handle can therefore never mistake a newcomer at
// the same address or in the same slot for the object it meant. A pool that
// hands a kept object out as a new one renews its slot: same index, next
// generation, so handles to the object's last life read null as if it had
// been freed, while the pool takes new handles to it for itself.
//
// Owning is a different question and stays with owning pointers
// (unique_ptr, shared_ptr for shared assets, the engine's own object lists).
// The table only grows while more owners live at once than ever before:
// once warmed up, making and freeing owners allocates nothing.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace engine {

/// Names one slot of the table at one generation; generation 0 never lives.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

/// The slot table itself. Single-threaded, like the frame.
class HandleSlots {
public:
    static HandleId Acquire();
    /// Ends `id`'s generation; its index is reused by a later Acquire.
    static void Release(HandleId id);
    static bool Alive(HandleId id);
    /// Ends `id`'s generation and starts the next one on the same index
    /// (a fresh slot if the index's generations are used up).
    static HandleId Renew(HandleId id);
    /// Slots ever made (tests: reuse keeps it flat).
    static size_t Capacity();
};

/// An owner's identity for handles: taken when the owner is made, given back
/// when it is freed. A copy is a new owner with a slot of its own.
class HandleSlot {
public:
    HandleSlot() : id_(HandleSlots::Acquire()) {}
    HandleSlot(const HandleSlot&) : id_(HandleSlots::Acquire()) {}
    HandleSlot& operator=(const HandleSlot&) { return *this; }
    ~HandleSlot() { HandleSlots::Release(id_); }

    HandleId Id() const { return id_; }
    /// Every handle taken so far reads null; new ones see the owner again.
    void Renew() { id_ = HandleSlots::Renew(id_); }

private:
    HandleId id_;
};

/// Null, or the object while its slot's generation lasts.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// From anything that owns a slot (`LifeSlot()`); null stays null.
    Handle(T* obj) : ptr_(obj) {
        if (obj) id_ = obj->LifeSlot().Id();
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    Handle(const Handle<U>& other) : ptr_(other.ptr_), id_(other.id_) {}

    T* Get() const { return ptr_ && HandleSlots::Alive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        ptr_ = nullptr;
        id_ = {};
    }

private:
    template <typename U>
    friend class Handle;
    T* ptr_ = nullptr;
    HandleId id_;
};

}  // namespace engine
