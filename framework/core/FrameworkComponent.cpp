/*
 * Keeps one program-wide list of raw component pointers in waking order; destruction takes a
 * component out again, so a lookup never meets a dead pointer.
 */
#include "framework/core/FrameworkComponent.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <typeinfo>

namespace framework {

void FrameworkComponent::Awake() { FrameworkEntry::Register(this); }
void FrameworkComponent::OnDestroy() { FrameworkEntry::Unregister(this); }

std::vector<FrameworkComponent*>& FrameworkEntry::Mutable() {
    static std::vector<FrameworkComponent*> components;
    return components;
}

const std::vector<FrameworkComponent*>& FrameworkEntry::Components() { return Mutable(); }

void FrameworkEntry::Register(FrameworkComponent* c) {
    auto& v = Mutable();
    for (FrameworkComponent* other : v) {
        // typeid compares exact classes, so a base and a class derived from it may both register;
        // a lookup by the base then returns whichever woke first.
        if (typeid(*other) == typeid(*c)) {
            engine::Log::Error("Framework component '{}' is already registered", typeid(*c).name());
            return;
        }
    }
    v.push_back(c);
}

void FrameworkEntry::Unregister(FrameworkComponent* c) {
    auto& v = Mutable();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

}  // namespace framework
