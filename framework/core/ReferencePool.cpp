/*
 * Files records under their exact class: `all` owns them, while `unused` holds plain pointers to
 * the ones free for reuse.
 */
#include "framework/core/ReferencePool.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace framework {

std::unordered_map<std::type_index, ReferencePool::Collection>& ReferencePool::Collections() {
    static std::unordered_map<std::type_index, Collection> collections;
    return collections;
}

ReferencePool::Collection& ReferencePool::Get(std::type_index type) { return Collections()[type]; }

void ReferencePool::Release(IReference* reference) {
    if (!reference) return;
    // The dereferenced pointer yields the record's real class, so a release through a base pointer
    // reaches the collection Acquire<T> took it from.
    Collection& c = Get(typeid(*reference));
    if (reference->inPool_) {
        engine::Log::Error("A pooled record of type '{}' was released twice", typeid(*reference).name());
        return;
    }
    reference->Clear();
    reference->inPool_ = true;
    c.unused.push_back(reference);
    ++c.info.unusedCount;
    --c.info.usingCount;
    ++c.info.releaseCount;
}

void ReferencePool::ClearUnused() {
    for (auto& [type, c] : Collections()) {
        // Erasing the owning pointer deletes the record, so the plain pointers left in `unused`
        // must be dropped before the next Acquire.
        for (IReference* r : c.unused) {
            auto it = std::find_if(c.all.begin(), c.all.end(), [r](auto& p) { return p.get() == r; });
            if (it != c.all.end()) c.all.erase(it);
        }
        c.unused.clear();
        c.info.unusedCount = 0;
    }
}

}  // namespace framework
