// Templates as assets: registers the loader that parses template files, so
// the resource component caches each template once per path, and gives the
// asset resolver that lets template fields load assets through it.
#pragma once

#include "engine/template/FieldReader.h"

namespace framework {

class ResourceComponent;

class TemplateAssets {
public:
    /// Idempotent; the scene and entity components call it when built.
    static void RegisterLoader();
    /// Loads assets named inside templates now, through `resource`.
    static engine::AssetResolver ResolverFor(ResourceComponent* resource);
};

}  // namespace framework
