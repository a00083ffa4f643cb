// A template: the parsed form of a JSON object tree (an entity, a form or a
// scene). It is read once and then instantiated as often as needed; it holds
// no engine objects itself.
//
//     { "name": "Shovel", "layer": "Shovel", "active": true,
//       "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [ { "component": "ShovelEntity", "shovelSetting": {"asset": "..."} } ],
//       "children": [ ... ] }
//
// The top level is one such object, or an array of them (a scene's roots).
// Rotation is Euler degrees (z, then x, then y). Layer is a number or a
// registered layer name. Component fields stay JSON here: the component's
// registered field reader interprets them when an instance is made.
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TemplateComponent {
    std::string type;
    nlohmann::json fields;  ///< the whole component object, "component" included
    std::string jsonPath;   ///< e.g. "$.children[0].components[1]"
};

struct TemplateNode {
    std::string name;
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  ///< Euler degrees
    Vector3 scale{1, 1, 1};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    std::string jsonPath;
};

class Template {
public:
    /// Parses `bytes`; on bad input answers null and fills `error` with the
    /// file, the JSON path and the reason. Component types must be registered.
    static std::shared_ptr<Template> Parse(const std::string& file, std::string_view bytes,
                                           std::string& error);

    const std::string& File() const { return file; }
    const std::vector<TemplateNode>& Roots() const { return roots; }

private:
    std::string file;
    std::vector<TemplateNode> roots;
};

}  // namespace engine
