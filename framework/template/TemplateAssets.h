// Templates as assets: registers the loader that parses template files, so
// the resource component caches each template once per path, and gives the
// asset resolver that lets template fields load assets through it.
#pragma once

#include "engine/template/FieldReader.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace framework {

class ResourceComponent;

class TemplateAssets {
public:
    /// Idempotent; the scene and entity components call it when built.
    static void RegisterLoader();
    /// Loads assets named inside templates now, through `resource`.
    static engine::AssetResolver ResolverFor(ResourceComponent* resource);
    /// Loads the template at `assetName` now and instantiates its one root,
    /// inactive, under `parent`: the entity and form managers both build their
    /// instances this way. `kind` names the template in the error ("an entity",
    /// "a form"); `file` receives the template's file for later messages.
    /// Null with `error` set when it fails.
    static engine::GameObject* InstantiateSingleRoot(const std::string& assetName, engine::Transform* parent,
                                                     const char* kind, std::string& file, std::string& error);
};

}  // namespace framework
