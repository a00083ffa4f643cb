// A move-only callable kept inside the object itself, never on the heap: for
// callbacks made in every frame (entity requests), where std::function would
// allocate for any capture bigger than two pointers. A callable that does not
// fit is refused when compiling.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace framework {

template <typename Signature, std::size_t Capacity = 96>
class InplaceFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Leaves this class itself out, so that moving one InplaceFunction into another picks the move
    // constructor instead of wrapping the source as a callable. A callable whose result does not
    // convert to R drops out of overload resolution here.
    template <typename F, typename T = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<T, InplaceFunction> && std::is_invocable_r_v<R, T&, Args...>>>
    InplaceFunction(F&& f) {
        static_assert(sizeof(T) <= Capacity, "the callable's captures do not fit: capture less or widen Capacity");
        static_assert(alignof(T) <= alignof(std::max_align_t), "the callable is over-aligned");
        // Only these kinds can be tested for emptiness here; other callables, such as lambdas, are
        // stored as they are.
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T> ||
                      std::is_same_v<T, std::function<R(Args...)>>) {
            if (!f) return;  // an empty one stays empty
        }
        ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
        invoke_ = [](void* p, Args... args) -> R { return std::invoke(*static_cast<T*>(p), std::forward<Args>(args)...); };
        // One function serves both moving and destroying: the source always ends destroyed, and a
        // null `to` skips the construction, which is how Reset uses it.
        move_ = [](void* to, void* from) noexcept {
            if (to) ::new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        };
    }

    InplaceFunction(InplaceFunction&& other) noexcept { TakeFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    // Must not be called while empty, since invoke_ is null then; test with operator bool first.
    // The const call still hands out writable storage, so a stored mutable lambda can change its
    // own state.
    R operator()(Args... args) const { return invoke_(storage_, std::forward<Args>(args)...); }

private:
    void Reset() noexcept {
        if (move_) move_(nullptr, storage_);
        invoke_ = nullptr;
        move_ = nullptr;
    }
    // Expects this object to be empty, because whatever storage_ held would be overwritten without
    // its destructor. The source is left empty, so its own Reset does not destroy the moved
    // callable again.
    void TakeFrom(InplaceFunction& other) noexcept {
        if (!other.invoke_) return;
        other.move_(storage_, other.storage_);
        invoke_ = other.invoke_;
        move_ = other.move_;
        other.invoke_ = nullptr;
        other.move_ = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*move_)(void*, void*) noexcept = nullptr;
};

}  // namespace framework
