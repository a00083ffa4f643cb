// What a template's "component" names mean: each component type registers a
// factory (adds the component to an object) and a field reader (fills the
// component from its template fields). Each layer registers its own types
// where they live, at start-up; registering a name again replaces it, so a
// fuller component can take over a name a simpler one held.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/template/FieldReader.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<Component*(GameObject& owner)>;
    using Reader = std::function<void(Component& component, FieldReader& fields)>;

    struct Entry {
        std::string name;
        Factory factory;
        Reader reader;
    };

    static void Register(std::string name, Factory factory, Reader reader);

    /// Registers T under `name`, made by AddComponent<T>() and read by `reader` (may be empty).
    template <typename T>
    static void Register(std::string name, std::function<void(T&, FieldReader&)> reader = {}) {
        Register(
            std::move(name), [](GameObject& go) -> Component* { return go.AddComponent<T>(); },
            [reader](Component& c, FieldReader& f) {
                if (reader) reader(static_cast<T&>(c), f);
            });
    }

    static const Entry* Find(std::string_view name);
    static void Unregister(std::string_view name);
};

}  // namespace engine
