/*
 * Turns JSON text into materials, with the text either passed in or read from an asset path. Load
 * reads the file and hands its text to FromJson, which starts from a default material and
 * overwrites only the fields that are present. The first bad value leaves through Fail, so fields
 * already parsed are dropped rather than mixed into the fallback. Both functions therefore return
 * a non-null material, and callers need no null check.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"

#include <nlohmann/json.hpp>

namespace engine {

// Each call makes a new object, so Fail can rename its copy, or a caller recolour one, without
// touching other fallbacks.
std::shared_ptr<Material> Material::Fallback() {
    auto m = std::make_shared<Material>(Color(1, 0, 1, 1), Shading::Unlit, false);
    m->name = "fallback";
    return m;
}

namespace {
std::shared_ptr<Material> Fail(std::string_view source, const std::string& why) {
    Log::Error("material \"{}\": {}; using the magenta fallback", source, why);
    auto m = Material::Fallback();
    m->name = std::string(source);
    return m;
}
}  // namespace

std::shared_ptr<Material> Material::FromJson(std::string_view text, std::string_view source) {
    // With exceptions turned off, bad syntax comes back as a discarded value, which has to be
    // ruled out before any other use of j.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(source, "not valid JSON");
    if (!j.is_object()) return Fail(source, "expected a JSON object");

    // A misspelt field would otherwise keep its default without a word.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "color" && it.key() != "shading" && it.key() != "transparent" &&
            it.key() != "texture")
            Log::Warning("material \"{}\": unknown field \"{}\" is ignored", source, it.key());

    auto m = std::make_shared<Material>();
    m->name = std::string(source);
    if (auto it = j.find("color"); it != j.end()) {
        if (!it->is_array() || it->size() < 3 || it->size() > 4)
            return Fail(source, "\"color\" must be [r,g,b] or [r,g,b,a]");
        // Alpha starts at 1, so a three-entry colour is opaque: [2, -1, 0.5] ends as (1, 0, 0.5,
        // 1).
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) return Fail(source, "\"color\" entries must be numbers");
            // Through double: a number past a float's range must clamp, not convert.
            double d = (*it)[i].get<double>();
            c[i] = static_cast<float>(d < 0 ? 0.0 : d > 1 ? 1.0 : d);
        }
        m->color = Color(c[0], c[1], c[2], c[3]);
    }
    if (auto it = j.find("shading"); it != j.end()) {
        if (!it->is_string()) return Fail(source, "\"shading\" must be \"lit\" or \"unlit\"");
        std::string s = it->get<std::string>();
        if (s == "lit")
            m->shading = Shading::Lit;
        else if (s == "unlit")
            m->shading = Shading::Unlit;
        else
            return Fail(source, "\"shading\" must be \"lit\" or \"unlit\", not \"" + s + "\"");
    }
    if (auto it = j.find("transparent"); it != j.end()) {
        if (!it->is_boolean()) return Fail(source, "\"transparent\" must be true or false");
        m->transparent = it->get<bool>();
    }
    // An explicit null counts as no texture; in the other known fields null fails the type check.
    if (auto it = j.find("texture"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return Fail(source, "\"texture\" must be an asset path");
        std::string error;
        m->texture = Texture::LoadAsset(it->get<std::string>(), &error);
        if (!m->texture) return Fail(source, error);
    }
    return m;
}

std::shared_ptr<Material> Material::Load(std::string_view assetPath) {
    std::string error, text;
    // A material is a few lines of JSON; a megabyte is already not one.
    if (!AssetPath::Read(assetPath, text, &error, 1024 * 1024)) return Fail(assetPath, error);
    return FromJson(text, assetPath);
}

}  // namespace engine
