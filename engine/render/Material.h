// How a surface looks: a colour, an optional texture, lit or unlit shading,
// and whether it blends (transparent, drawn back to front after the opaque
// pass). Materials are shared between renderers through shared_ptr; changing
// one (a colour tween) changes every renderer that uses it.
//
// Asset form (JSON):
//   {"color":[r,g,b,a], "texture":"Assets/Game/Texture/x.png",
//    "shading":"lit"|"unlit", "transparent":false}
// Every field is optional. A bad file logs an error naming it and yields the
// magenta fallback, so a broken asset shows up on screen instead of crashing.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class Shading { Lit, Unlit };

class Material {
public:
    Material() = default;
    explicit Material(Color c, Shading s = Shading::Lit, bool transparentBlend = false)
        : color(c), shading(s), transparent(transparentBlend) {}

    std::string name;
    Color color = Color::White();
    std::shared_ptr<Texture> texture;  ///< null: colour only
    Shading shading = Shading::Lit;
    bool transparent = false;  ///< blends with colour alpha x texture alpha

    /// The fallback for missing or broken materials: unlit magenta.
    static std::shared_ptr<Material> Fallback();

    /// Parses the JSON form; `source` names the file in error messages.
    /// On any error: logs it and returns a fresh fallback material.
    static std::shared_ptr<Material> FromJson(std::string_view text, std::string_view source);
    /// Reads an asset path ("Assets/Game/Material/x.json") through AssetPath.
    static std::shared_ptr<Material> Load(std::string_view assetPath);
};

}  // namespace engine
