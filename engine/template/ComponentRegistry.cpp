/*
 * Keeps one list of component entries for the whole program, searched in order by exact name;
 * Register replaces a match in place or appends.
 */
#include "engine/template/ComponentRegistry.h"

#include <memory>
#include <vector>

namespace engine {

namespace {
// Entries are boxed so a pointer from Find stays valid while others register.
std::vector<std::unique_ptr<ComponentRegistry::Entry>>& Entries() {
    // Built on first use, so registering from another file's static initialiser works.
    static std::vector<std::unique_ptr<ComponentRegistry::Entry>> entries;
    return entries;
}
}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory, Reader reader) {
    for (auto& e : Entries())
        if (e->name == name) {
            // Overwriting the boxed entry keeps pointers from Find valid.
            e->factory = std::move(factory);
            e->reader = std::move(reader);
            return;
        }
    Entries().push_back(
        std::make_unique<Entry>(Entry{std::move(name), std::move(factory), std::move(reader)}));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    for (auto& e : Entries())
        if (e->name == name) return e.get();
    return nullptr;
}

void ComponentRegistry::Unregister(std::string_view name) {
    auto& v = Entries();
    for (auto it = v.begin(); it != v.end(); ++it)
        if ((*it)->name == name) {
            // This destroys the entry, so pointers Find gave for it dangle.
            v.erase(it);
            return;
        }
}

}  // namespace engine
