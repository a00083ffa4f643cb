// Makes engine objects from a template, in two passes: first every object
// and component is created and its plain fields read, then the references
// between them are resolved. Roots are built inactive, so no Awake runs on
// a half-read component; they are activated at the end (unless the caller
// keeps them inactive, as the entity manager does until the entity is shown).
// A failed instantiation leaves nothing behind (its objects are destroyed).
#pragma once

#include "engine/template/FieldReader.h"
#include "engine/template/Template.h"

#include <string>
#include <vector>

namespace engine {

struct InstantiateOptions {
    Transform* parent = nullptr;
    AssetResolver assets;
    bool keepRootsInactive = false;
};

class TemplateInstantiator {
public:
    /// Appends the new roots to `roots`; false and `error` on failure.
    static bool Instantiate(const Template& t, const InstantiateOptions& options,
                            std::vector<GameObject*>& roots, std::string& error);
};

}  // namespace engine
