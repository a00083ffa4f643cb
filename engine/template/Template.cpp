/*
 * Turns the bytes of a JSON file into a tree of TemplateNode objects, or into a null pointer and
 * one error message. Parse decodes the text and runs a single Parser over the roots; ReadNode
 * checks an object's keys and calls itself for the children. Layer names become numbers and
 * component types are looked up on the way, so both must be registered beforehand. A component's
 * own fields are not checked here, only carried along with their JSON path.
 */
#include "engine/template/Template.h"

#include "engine/template/ComponentRegistry.h"
#include "engine/template/LayerNames.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace engine {

namespace {

using nlohmann::json;

// Real templates are a few levels deep; this keeps garbage off the stack.
constexpr int kMaxDepth = 64;
// A scene of the game holds a few hundred objects; a file of tiny objects
// could otherwise ask for millions.
constexpr size_t kMaxObjects = 10000;

// Lives for one Parse call and writes to the caller's error string. The object count covers the
// whole file, all roots and depths together.
struct Parser {
    const std::string& file;
    std::string& error;
    size_t objects = 0;

    // The false result lets a check report and leave in one return. Callers stop at once, so no
    // second message overwrites the first.
    bool Fail(const std::string& path, const std::string& why) {
        error = fmt::format("{}: {}: {}", file, path, why);
        return false;
    }

    bool ReadVector(const json& v, const std::string& path, Vector3& out) {
        if (!v.is_array() || v.size() != 3) return Fail(path, "expected an array of 3 numbers");
        for (int i = 0; i < 3; ++i) {
            if (!v[i].is_number()) return Fail(path, "expected an array of 3 numbers");
            double d = v[i].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return Fail(path, "expected numbers that fit a float");
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    bool ReadNode(const json& j, const std::string& path, TemplateNode& node, int depth = 0) {
        if (!j.is_object()) return Fail(path, "expected an object");
        // A root has depth 0, so depth 64 is the last accepted. Likewise the 10000th object passes
        // and the next one fails.
        if (depth > kMaxDepth) return Fail(path, "objects are nested too deeply");
        if (++objects > kMaxObjects) return Fail(path, fmt::format("more than {} objects", kMaxObjects));
        node.jsonPath = path;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            std::string at = path + "." + key;
            if (key == "name") {
                if (!v.is_string()) return Fail(at, "expected a string");
                node.name = v.get<std::string>();
                // The slash separates names in the paths that TemplateContext::FindObject takes,
                // so a name containing one could not be addressed.
                if (node.name.find('/') != std::string::npos) return Fail(at, "a name may not contain '/'");
            } else if (key == "layer") {
                if (v.is_number_integer()) {
                    // Tested in 64 bits before get<int>, so 4294967297 is refused and not cut down
                    // to 1.
                    bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() <= 31
                                                          : v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31;
                    if (!inRange) return Fail(at, "a layer number is 0 to 31");
                    node.layer = v.get<int>();
                } else if (v.is_string()) {
                    // Resolved while parsing; registering the name with another number later does
                    // not change this template.
                    auto n = LayerNames::NameToLayer(v.get<std::string>());
                    if (!n) return Fail(at, fmt::format("unknown layer '{}'", v.get<std::string>()));
                    node.layer = *n;
                } else {
                    return Fail(at, "expected a layer name or number");
                }
            } else if (key == "active") {
                if (!v.is_boolean()) return Fail(at, "expected true or false");
                node.active = v.get<bool>();
            } else if (key == "position") {
                if (!ReadVector(v, at, node.position)) return false;
            } else if (key == "rotation") {
                if (!ReadVector(v, at, node.rotation)) return false;
            } else if (key == "scale") {
                if (!ReadVector(v, at, node.scale)) return false;
            } else if (key == "components") {
                if (!v.is_array()) return Fail(at, "expected an array of components");
                for (size_t i = 0; i < v.size(); ++i) {
                    std::string cp = fmt::format("{}[{}]", at, i);
                    const json& c = v[i];
                    if (!c.is_object()) return Fail(cp, "expected a component object");
                    auto t = c.find("component");
                    if (t == c.end() || !t->is_string())
                        return Fail(cp + ".component", "expected the component's type name");
                    std::string type = t->get<std::string>();
                    if (!ComponentRegistry::Find(type))
                        return Fail(cp + ".component", fmt::format("unknown component '{}'", type));
                    node.components.push_back({std::move(type), c, cp});
                }
            } else if (key == "children") {
                if (!v.is_array()) return Fail(at, "expected an array of objects");
                // Sized once before the recursion, since each call holds a reference to its child
                // and growing the vector could move the elements.
                node.children.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    if (!ReadNode(v[i], fmt::format("{}[{}]", at, i), node.children[i], depth + 1))
                        return false;
            } else {
                return Fail(at, "unknown key");
            }
        }
        // Tested after the loop, when all keys have been seen, so it catches a missing name as
        // well as an empty one.
        if (node.name.empty()) return Fail(path + ".name", "every object needs a name");
        return true;
    }
};

}  // namespace

std::shared_ptr<Template> Template::Parse(const std::string& file, std::string_view bytes,
                                          std::string& error) {
    // The last argument turns exceptions off, so broken or empty input gives a discarded value
    // instead of a throw.
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = fmt::format("{}: $: not valid JSON", file);
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->file = file;
    Parser p{file, error};
    // An array holds several roots, and their errors read like $[1].name. An empty array parses to
    // a template without roots.
    if (doc.is_array()) {
        t->roots.resize(doc.size());
        for (size_t i = 0; i < doc.size(); ++i)
            if (!p.ReadNode(doc[i], fmt::format("$[{}]", i), t->roots[i])) return nullptr;
    } else {
        t->roots.resize(1);
        if (!p.ReadNode(doc, "$", t->roots[0])) return nullptr;
    }
    return t;
}

}  // namespace engine
