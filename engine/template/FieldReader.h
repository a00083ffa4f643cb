// Reads one template component's fields into the component. Plain values are
// read at once; references to objects of the same template ({"ref": "a/b"},
// a path of names from the template's root, "" for the root itself) are
// resolved after every object exists; assets ({"asset": "Assets/..."}) come
// through the instantiation's asset resolver.
//
// An absent field keeps the component's default. A field of the wrong type,
// a dangling reference or an asset that cannot be loaded fails the
// instantiation with "file: $.json.path: reason". Fields nobody read are
// reported the same way, so a misspelt field name does not pass silently.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

/// Loads an asset of `type` by path now; null and `error` when it cannot.
using AssetResolver =
    std::function<std::shared_ptr<void>(const std::string& path, std::type_index type, std::string& error)>;

/// State shared by the field readers of one instantiation.
struct TemplateContext {
    std::string file;
    AssetResolver assets;
    std::vector<GameObject*> roots;  ///< names are looked up from these
    std::string error;               ///< the first error; empty while all is well

    struct PendingRef {
        std::string path;      ///< object path inside the template
        std::string jsonPath;  ///< where it was written
        std::function<bool(Transform* target, std::string& why)> assign;
    };
    std::vector<PendingRef> refs;

    bool Failed() const { return !error.empty(); }
    void Fail(const std::string& jsonPath, const std::string& why);
    /// The object at `path` ("" = the first root), or null.
    Transform* FindObject(const std::string& path) const;
};

class FieldReader {
public:
    FieldReader(TemplateContext& context, const nlohmann::json& fields, std::string jsonPath,
                GameObject& owner);

    GameObject& Owner() const { return owner; }
    bool Has(const char* name) const;

    // Each answers true when the field was present and read.
    bool Float(const char* name, float& out);
    bool Int(const char* name, int& out);
    bool Bool(const char* name, bool& out);
    bool String(const char* name, std::string& out);
    bool Vector2(const char* name, engine::Vector2& out);
    bool Vector3(const char* name, engine::Vector3& out);
    /// [r, g, b] or [r, g, b, a], 0..1.
    bool Color(const char* name, engine::Vector4& out);
    /// One of `names` (a string), stored as its index.
    bool Enum(const char* name, int& out, std::initializer_list<const char*> names);
    /// The raw JSON for readers with their own format (marks the field read).
    const nlohmann::json* Raw(const char* name);
    /// Reports a bad value of `name` found by the caller's own checks.
    void Error(const char* name, const std::string& why);

    /// Transform, GameObject or a Component type; the slot is filled after all objects exist.
    template <typename T>
    void Ref(const char* name, T*& slot) {
        const nlohmann::json* v = Raw(name);
        if (!v) return;
        std::string path;
        if (!RefPath(*v, PathOf(name), path)) return;
        QueueRef<T>(path, PathOf(name), &slot);
    }

    template <typename T>
    void RefList(const char* name, std::vector<T*>& slots) {
        const nlohmann::json* v = Raw(name);
        if (!v) return;
        if (!v->is_array()) {
            Error(name, "expected an array of references");
            return;
        }
        slots.assign(v->size(), nullptr);
        for (size_t i = 0; i < v->size(); ++i) {
            std::string at = PathOf(name) + "[" + std::to_string(i) + "]";
            std::string path;
            if (!RefPath((*v)[i], at, path)) return;
            QueueRef<T>(path, at, &slots[i]);
        }
    }

    template <typename T>
    bool Asset(const char* name, std::shared_ptr<T>& out) {
        std::shared_ptr<void> a = AssetOf(name, typeid(T));
        if (!a) return false;
        out = std::static_pointer_cast<T>(a);
        return true;
    }
    /// The asset path of {"asset": "..."}, not loaded (for assets read later).
    bool AssetPath(const char* name, std::string& out);

    /// Reports fields present in the template that no reader asked for.
    void CheckAllRead();

private:
    std::string PathOf(const char* name) const { return jsonPath + "." + name; }
    bool RefPath(const nlohmann::json& v, const std::string& at, std::string& out);
    std::shared_ptr<void> AssetOf(const char* name, std::type_index type);

    template <typename T>
    void QueueRef(const std::string& path, const std::string& at, T** slot) {
        context.refs.push_back({path, at, [slot](Transform* target, std::string& why) {
                                    if constexpr (std::is_same_v<T, Transform>) {
                                        *slot = target;
                                    } else if constexpr (std::is_same_v<T, GameObject>) {
                                        *slot = target->gameObject();
                                    } else {
                                        T* c = target->gameObject()->GetComponent<T>();
                                        if (!c) {
                                            why = "the object carries no component of the wanted type";
                                            return false;
                                        }
                                        *slot = c;
                                    }
                                    return true;
                                }});
    }

    TemplateContext& context;
    const nlohmann::json& fields;
    std::string jsonPath;
    GameObject& owner;
    std::vector<std::string> read;
};

}  // namespace engine
