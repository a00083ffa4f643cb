/*
 * Checks and converts one component's JSON fields. The typed readers fetch a value through Raw,
 * which notes the name as read, and write their output only when the value fits; otherwise they
 * report to the shared TemplateContext. CheckAllRead compares the object's keys with the noted
 * names, so it must run after the component's reader. A bad value does not stop later reads: the
 * context keeps the first error, and Failed tells whether there was one.
 */
#include "engine/template/FieldReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using nlohmann::json;

namespace {
/// A JSON number that fits a float.
bool IsFloat(const json& v) {
    if (!v.is_number()) return false;
    // Compared in double, so 1e39 is refused here instead of overflowing when it is read as a
    // float.
    double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}
}  // namespace

void TemplateContext::Fail(const std::string& jsonPath, const std::string& why) {
    if (error.empty()) error = fmt::format("{}: {}: {}", file, jsonPath, why);
}

// With two roots Player and Level, "Player/Arm" picks the root Player and searches for Arm below
// it. With one root the path leaves out the root's name. If root names repeat, the first match is
// final, whatever the search below it finds.
Transform* TemplateContext::FindObject(const std::string& path) const {
    if (roots.empty()) return nullptr;
    if (path.empty()) return roots.front()->transform();
    // The first name picks a root when the template has several (a scene);
    // otherwise paths start below the one root.
    if (roots.size() == 1) return roots.front()->transform()->Find(path);
    size_t slash = path.find('/');
    std::string_view first = std::string_view(path).substr(0, slash);
    for (GameObject* r : roots)
        if (r->Name() == first)
            return slash == std::string::npos ? r->transform() : r->transform()->Find(path.substr(slash + 1));
    return nullptr;
}

// Keeps references to the context, the JSON and the owner, so all three must outlive the reader.
FieldReader::FieldReader(TemplateContext& context, const json& fields, std::string jsonPath,
                         GameObject& owner)
    : context(context), fields(fields), jsonPath(std::move(jsonPath)), owner(owner) {}

// Does not mark the field as read; a field that is only asked about here is still reported by
// CheckAllRead.
bool FieldReader::Has(const char* name) const {
    return fields.contains(name);
}

const json* FieldReader::Raw(const char* name) {
    auto it = fields.find(name);
    if (it == fields.end()) return nullptr;
    // Marked before any type check, so a field of the wrong type does not count as unknown too. A
    // JSON null counts as present and then fails in the typed reader.
    read.emplace_back(name);
    return &*it;
}

void FieldReader::Error(const char* name, const std::string& why) {
    context.Fail(PathOf(name), why);
}

bool FieldReader::Float(const char* name, float& out) {
    const json* v = Raw(name);
    if (!v) return false;
    if (!IsFloat(*v)) {
        Error(name, "expected a number");
        return false;
    }
    out = v->get<float>();
    return true;
}

bool FieldReader::Int(const char* name, int& out) {
    const json* v = Raw(name);
    if (!v) return false;
    // Each signedness is tested in its own 64-bit type, since 18446744073709551615 read as int64_t
    // would turn into -1 and pass. A number written as 3.0 is a float and is refused.
    bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                        : v->is_number_integer() && v->get<int64_t>() >= INT32_MIN &&
                                              v->get<int64_t>() <= INT32_MAX;
    if (!fits) {
        Error(name, "expected a whole number");
        return false;
    }
    out = v->get<int>();
    return true;
}

bool FieldReader::Bool(const char* name, bool& out) {
    const json* v = Raw(name);
    if (!v) return false;
    if (!v->is_boolean()) {
        Error(name, "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool FieldReader::String(const char* name, std::string& out) {
    const json* v = Raw(name);
    if (!v) return false;
    if (!v->is_string()) {
        Error(name, "expected a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

namespace {
bool Numbers(const json& v, size_t minCount, size_t maxCount, float* out) {
    // The size test keeps writes inside out, which must hold maxCount floats. Elements the array
    // lacks are left alone, which lets Color supply its default alpha of 1.
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!IsFloat(v[i])) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

bool FieldReader::Vector2(const char* name, engine::Vector2& out) {
    const json* v = Raw(name);
    if (!v) return false;
    float f[2];
    if (!Numbers(*v, 2, 2, f)) {
        Error(name, "expected an array of 2 numbers");
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool FieldReader::Vector3(const char* name, engine::Vector3& out) {
    const json* v = Raw(name);
    if (!v) return false;
    float f[3];
    if (!Numbers(*v, 3, 3, f)) {
        Error(name, "expected an array of 3 numbers");
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldReader::Color(const char* name, engine::Vector4& out) {
    const json* v = Raw(name);
    if (!v) return false;
    float f[4] = {0, 0, 0, 1};
    if (!Numbers(*v, 3, 4, f)) {
        Error(name, "expected a colour [r, g, b] or [r, g, b, a]");
        return false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldReader::Enum(const char* name, int& out, std::initializer_list<const char*> names) {
    const json* v = Raw(name);
    if (!v) return false;
    // Matching is exact, case included. A value that is no string falls through to the same
    // message as an unknown name.
    if (v->is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (v->get<std::string>() == n) {
                out = i;
                return true;
            }
            ++i;
        }
    }
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Error(name, "expected one of: " + list);
    return false;
}

// Takes the full JSON path because a list element reports its own place, such as
// $.components[0].targets[2]. Extra keys beside "ref" are refused.
bool FieldReader::RefPath(const json& v, const std::string& at, std::string& out) {
    auto it = v.is_object() ? v.find("ref") : v.end();
    if (!v.is_object() || it == v.end() || !it->is_string() || v.size() != 1) {
        context.Fail(at, "expected a reference {\"ref\": \"path/of/object\"}");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool FieldReader::AssetPath(const char* name, std::string& out) {
    const json* v = Raw(name);
    if (!v) return false;
    auto it = v->is_object() ? v->find("asset") : v->end();
    if (!v->is_object() || it == v->end() || !it->is_string() || v->size() != 1) {
        Error(name, "expected an asset {\"asset\": \"Assets/...\"}");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Null stands for an absent field, which is no error, as well as for a bad path or failed load,
// which is reported. Asset casts the result statically to T, so the resolver must return an object
// of the type it was asked for.
std::shared_ptr<void> FieldReader::AssetOf(const char* name, std::type_index type) {
    std::string path;
    if (!AssetPath(name, path)) return nullptr;
    if (!context.assets) {
        Error(name, "assets cannot be loaded here");
        return nullptr;
    }
    std::string why;
    std::shared_ptr<void> a = context.assets(path, type, why);
    if (!a)
        Error(name, fmt::format("cannot load asset '{}': {}", path, why.empty() ? "unknown reason" : why));
    return a;
}

void FieldReader::CheckAllRead() {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The type name sits among the fields but is read by the template parser, not by a
        // component's reader.
        if (it.key() == "component") continue;
        if (std::find(read.begin(), read.end(), it.key()) == read.end()) {
            context.Fail(jsonPath + "." + it.key(), "unknown field");
            return;
        }
    }
}

}  // namespace engine
