// Pooled records (event arguments, load callbacks, open-form data). Acquire
// hands out a released record of the same class or a new one; Release calls
// Clear() and keeps the record for the next Acquire. The pool owns every
// record it ever made, so a record that is never released is still freed at
// exit, and a record released twice is refused with an error.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace framework {

class IReference {
public:
    virtual ~IReference() = default;
    /// Resets every field; called by the pool on release.
    virtual void Clear() = 0;
    bool InPool() const { return inPool_; }

private:
    friend class ReferencePool;
    bool inPool_ = false;
};

struct ReferencePoolInfo {
    int unusedCount = 0;
    int usingCount = 0;
    int acquireCount = 0;
    int releaseCount = 0;
    int addCount = 0;  ///< records created
};

class ReferencePool {
public:
    template <typename T>
    static T* Acquire() {
        static_assert(std::is_base_of_v<IReference, T>);
        Collection& c = Get(typeid(T));
        ++c.info.acquireCount;
        ++c.info.usingCount;
        if (!c.unused.empty()) {
            IReference* r = c.unused.back();
            c.unused.pop_back();
            --c.info.unusedCount;
            r->inPool_ = false;
            return static_cast<T*>(r);
        }
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        c.all.push_back(std::move(owned));
        ++c.info.addCount;
        return raw;
    }

    /// Null is ignored; a record already in the pool is refused with an error.
    static void Release(IReference* reference);

    template <typename T>
    static ReferencePoolInfo Info() {
        return Get(typeid(T)).info;
    }

    /// Frees every unused record (the ones in use stay valid).
    static void ClearUnused();

private:
    struct Collection {
        std::vector<std::unique_ptr<IReference>> all;
        std::vector<IReference*> unused;
        ReferencePoolInfo info;
    };
    static Collection& Get(std::type_index type);
    static std::unordered_map<std::type_index, Collection>& Collections();
};

}  // namespace framework
