/*
 * Registers the engine's own component types and layer names, so that templates can use them by
 * name. Most readers follow one pattern: copy the component's present value into a local, let the
 * FieldReader overwrite it, and pass it to a setter only when the read succeeded and the value is
 * in range. A refused value is reported through FieldReader::Error and, in most readers, the rest
 * of the fields are still read. ReadPrimitive is the longest reader: it checks a JSON description
 * completely before it builds a mesh. Particle and UI components are added by their own functions
 * at the end.
 */
#include "engine/template/EngineTemplateComponents.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/LayerNames.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {
// Shared by the three collider readers, which is why it takes the base class. The flag starts from
// the collider's own state and is written back only when the read succeeds.
void ReadTrigger(Collider& c, FieldReader& f) {
    bool trigger = c.IsTrigger();
    if (f.Bool("isTrigger", trigger)) c.SetIsTrigger(trigger);
}

/// Sizes and radii: finite and not negative.
bool NonNegative(FieldReader& f, const char* name, float value) {
    // Written as a positive test so that NaN, for which every comparison is false, falls through
    // to the error. Zero passes.
    if (value >= 0) return true;
    f.Error(name, "expected a number of 0 or more");
    return false;
}
/// "mesh": {"primitive": "box", "size": [x, y, z]} (box), {"radius", "height", "segments"}
/// (cylinder), {"radius", "segments", "rings"} (sphere), {"size": [x, z]} (plane), {"size": [x, y]} (quad).
void ReadPrimitive(MeshFilter& c, FieldReader& f) {
    // Sizes and segment counts beyond this are typing mistakes, not meshes.
    constexpr double kLargest = 100000;
    // A mesh this big is a mistake too, and would take gigabytes to build.
    constexpr double kMaxPrimitiveVertices = 1 << 20;
    // No "mesh" entry is not an error: the filter simply keeps what it has.
    const nlohmann::json* mesh = f.Raw("mesh");
    if (!mesh) return;
    // Returns true with `fallback` in `out` when the key is absent, and false once an error has
    // been reported. `min` itself is allowed: with min 3, a value of 3 passes and 2 is refused.
    auto number = [&](const char* key, float fallback, float min, float& out) {
        out = fallback;
        auto it = mesh->find(key);
        if (it == mesh->end()) return true;
        // is_number() has to come first, since get<double>() throws on a string or an object.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
            it->get<double>() > kLargest) {
            f.Error("mesh", fmt::format("{}: expected a number of at least {}", key, min));
            return false;
        }
        // Counts travel as floats too and are cut to int by the caller, so 24.9 segments become
        // 24. Whole numbers up to kLargest are exact in a float.
        out = it->get<float>();
        return true;
    };
    // An absent key leaves `out` alone, so callers fill it with defaults beforehand. After a false
    // return `out` may be half overwritten and must not be used.
    auto vec = [&](const char* key, int n, float* out) {
        auto it = mesh->find(key);
        if (it == mesh->end()) return true;
        if (!it->is_array() || static_cast<int>(it->size()) != n) {
            f.Error("mesh", std::string(key) + ": expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!(*it)[i].is_number() ||
                !((*it)[i].get<double>() >= 0 && (*it)[i].get<double>() <= kLargest)) {
                f.Error("mesh", std::string(key) + ": expected numbers of 0 or more");
                return false;
            }
            out[i] = (*it)[i].get<float>();
        }
        return true;
    };
    // The order matters: operator[] on a const JSON value needs an object that really holds the
    // key, which the first two tests establish.
    if (!mesh->is_object() || !mesh->contains("primitive") || !(*mesh)["primitive"].is_string()) {
        f.Error("mesh",
                "expected {\"primitive\": \"box\" | \"sphere\" | \"cylinder\" | \"plane\" | \"quad\", ...}");
        return;
    }
    std::string kind = (*mesh)["primitive"].get<std::string>();
    std::shared_ptr<Mesh> m;
    if (kind == "box") {
        float s[3] = {1, 1, 1};
        if (!vec("size", 3, s)) return;
        m = std::make_shared<Mesh>(primitives::Box({s[0], s[1], s[2]}));
    } else if (kind == "sphere") {
        // Left uninitialised because number() writes its output before anything else. The || chain
        // stops at the first bad field, so one error is reported and no unset value is used.
        float r, seg, rings;
        if (!number("radius", 0.5f, 0, r) || !number("segments", 24, 3, seg) ||
            !number("rings", 16, 2, rings))
            return;
        // Each count may be sane while their product is not.
        if ((double(int(seg)) + 1) * (double(int(rings)) + 1) > kMaxPrimitiveVertices) {
            // 1023 x 1023 gives 1024 * 1024 = 1048576 vertices, exactly the limit, and passes;
            // 1024 x 1024 gives 1050625 and ends here. The product is taken in double because two
            // counts near 100000 would overflow an int.
            f.Error("mesh", fmt::format("segments x rings ({} x {}) makes more than {} vertices", int(seg),
                                        int(rings), kMaxPrimitiveVertices));
            return;
        }
        m = std::make_shared<Mesh>(primitives::Sphere(r, static_cast<int>(seg), static_cast<int>(rings)));
    } else if (kind == "cylinder") {
        float r, h, seg;
        if (!number("radius", 0.5f, 0, r) || !number("height", 2, 0, h) || !number("segments", 24, 3, seg))
            return;
        m = std::make_shared<Mesh>(primitives::Cylinder(r, h, static_cast<int>(seg)));
    } else if (kind == "plane" || kind == "quad") {
        // Without a "size" a plane is 10 by 10 and a quad 1 by 1.
        float s[2] = {kind == "plane" ? 10.0f : 1.0f, kind == "plane" ? 10.0f : 1.0f};
        if (!vec("size", 2, s)) return;
        m = std::make_shared<Mesh>(kind == "plane" ? primitives::Plane({s[0], s[1]})
                                                   : primitives::Quad({s[0], s[1]}));
    } else {
        f.Error("mesh", "unknown primitive '" + kind + "'");
        return;
    }
    // Reached only when every check has passed, so a faulty description leaves the filter's mesh
    // untouched. Each read builds a mesh of its own.
    c.SetSharedMesh(std::move(m));
}

}  // namespace

void RegisterEngineTemplateComponents() {
    // The table is constexpr, so a layer added here needs a compile-time constant in Layers.
    static constexpr struct {
        const char* name;
        int number;
    } layers[] = {{"Default", Layers::Default},
                  {"UI", Layers::UI},
                  {"Stick", Layers::Stick},
                  {"NormalRoll", Layers::NormalRoll},
                  {"WallBreakChecker", Layers::WallBreakChecker},
                  {"Shovel", Layers::Shovel},
                  {"Coin", Layers::Coin},
                  {"BlockOnStick", Layers::BlockOnStick},
                  {"BonusBox", Layers::BonusBox},
                  {"EndRoll", Layers::EndRoll},
                  {"NormalRollBlock", Layers::NormalRollBlock},
                  {"LevelEndPoint", Layers::LevelEndPoint}};
    for (const auto& l : layers) LayerNames::Register(l.name, l.number);

    ComponentRegistry::Register<MeshFilter>("MeshFilter", ReadPrimitive);
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, FieldReader& f) {
        std::shared_ptr<Material> m;
        // The material goes through a local so that a failed lookup does not replace the one
        // already set.
        if (f.Asset("material", m)) c.SetMaterial(std::move(m));
        f.Bool("castShadows", c.castShadows);
        f.Bool("receiveShadows", c.receiveShadows);
    });
    ComponentRegistry::Register<Light>("Light", [](Light& c, FieldReader& f) {
        // This 0 is only a placeholder, not the light's present type: it is used only if Enum
        // succeeds, otherwise an unset "type" would turn every light directional.
        int type = 0;
        if (f.Enum("type", type, {"directional", "point"}))
            c.type = type == 0 ? LightType::Directional : LightType::Point;
        Vector4 colour{c.color.r, c.color.g, c.color.b, c.color.a};
        if (f.Color("color", colour)) c.color = Color(colour.x, colour.y, colour.z, colour.w);
        f.Float("intensity", c.intensity);
        f.Float("range", c.range);
        f.Bool("shadows", c.shadows);
        f.Float("shadowStrength", c.shadowStrength);
    });

    // Text in the world (score labels); its words are usually set by code.
    ComponentRegistry::Register<TextMesh>("TextMesh", [](TextMesh& c, FieldReader& f) {
        f.String("text", c.text);
        // Float writes straight into the member, so a refused value has to be put back by hand.
        // The 10 repeats the default in TextMesh.h and must change with it; the same goes for
        // characterSize and overlaySize below.
        if (f.Float("fontSize", c.fontSize) && !(c.fontSize > 0)) {
            f.Error("fontSize", "expected a number above 0");
            c.fontSize = 10.0f;
        }
        if (f.Float("characterSize", c.characterSize) && !(c.characterSize > 0)) {
            f.Error("characterSize", "expected a number above 0");
            c.characterSize = 1.0f;
        }
        Vector4 colour{c.color.r, c.color.g, c.color.b, c.color.a};
        if (f.Color("color", colour)) c.color = Color(colour.x, colour.y, colour.z, colour.w);
        int alignment = static_cast<int>(c.alignment);
        // The index is cast directly, so the order of these names must match the enumerators of
        // TextAlignment.
        if (f.Enum("alignment", alignment, {"left", "center", "right"}))
            c.alignment = static_cast<TextAlignment>(alignment);
        f.Bool("centerVertically", c.centerVertically);
        f.Bool("billboard", c.billboard);
        f.Bool("overlay", c.overlay);
        if (f.Float("overlaySize", c.overlaySize) && !(c.overlaySize > 0)) {
            f.Error("overlaySize", "expected a number above 0");
            c.overlaySize = 64.0f;
        }
        f.Vector2("overlayOffset", c.overlayOffset);
        bool enabled = c.Enabled();
        if (f.Bool("enabled", enabled)) c.SetEnabled(enabled);
    });

    ComponentRegistry::Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
        f.Float("fieldOfView", c.fieldOfView);
        f.Float("nearClipPlane", c.nearClipPlane);
        f.Float("farClipPlane", c.farClipPlane);
        Vector4 bg{c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b, c.backgroundColor.a};
        if (f.Color("backgroundColor", bg)) c.backgroundColor = Color(bg.x, bg.y, bg.z, bg.w);
        f.Float("depth", c.depth);
        // Tested on the component's final value, whether or not the template set it. Both 0 and
        // 180 are refused.
        if (c.fieldOfView <= 0 || c.fieldOfView >= 180)
            f.Error("fieldOfView", "expected degrees between 0 and 180");
        // Checked after both planes are read, since either may come from the template while the
        // other keeps its default: a far plane of 5 is fine with a near plane of 1 but not with 5.
        if (c.nearClipPlane <= 0 || c.farClipPlane <= c.nearClipPlane)
            f.Error("farClipPlane", "expected 0 < nearClipPlane < farClipPlane");
    });

    ComponentRegistry::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
        Vector3 v = c.Center();
        if (f.Vector3("center", v)) c.SetCenter(v);
        v = c.Size();
        // The smallest side stands for all three: (1, -2, 3) is tested as -2, and the whole size
        // is refused.
        if (f.Vector3("size", v) && NonNegative(f, "size", std::min({v.x, v.y, v.z}))) c.SetSize(v);
        ReadTrigger(c, f);
    });
    ComponentRegistry::Register<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& f) {
        Vector3 v = c.Center();
        if (f.Vector3("center", v)) c.SetCenter(v);
        float r = c.Radius();
        if (f.Float("radius", r) && NonNegative(f, "radius", r)) c.SetRadius(r);
        ReadTrigger(c, f);
    });
    // The mesh itself is generated at run time by the component that owns it.
    ComponentRegistry::Register<MeshCollider>("MeshCollider", [](MeshCollider& c, FieldReader& f) {
        bool convex = c.Convex();
        if (f.Bool("convex", convex)) c.SetConvex(convex);
        ReadTrigger(c, f);
    });
    ComponentRegistry::Register<Rigidbody>("Rigidbody", [](Rigidbody& b, FieldReader& f) {
        float x = b.Mass();
        // A mass of 0 is read but fails x > 0, so the branch below reports it and the body keeps
        // its old mass. Has() keeps that message away from templates that do not mention mass.
        if (f.Float("mass", x) && x > 0)
            b.SetMass(x);
        else if (f.Has("mass") && x <= 0)
            f.Error("mass", "expected a number above 0");
        // `on` and `x` are reused, so each is reloaded from the matching getter before the next
        // read; otherwise one property's value would serve as another's starting point.
        bool on = b.UseGravity();
        if (f.Bool("useGravity", on)) b.SetUseGravity(on);
        on = b.IsKinematic();
        if (f.Bool("isKinematic", on)) b.SetIsKinematic(on);
        x = b.Drag();
        if (f.Float("drag", x) && NonNegative(f, "drag", x)) b.SetDrag(x);
        x = b.AngularDrag();
        if (f.Float("angularDrag", x) && NonNegative(f, "angularDrag", x)) b.SetAngularDrag(x);
    });
    // The controller is written inline, in AnimatorController's JSON form.
    ComponentRegistry::Register<Animator>("Animator", [](Animator& c, FieldReader& f) {
        float speed = c.Speed();
        // A speed of 0 is accepted. It is applied before the controller is looked at, so it holds
        // even when the controller is missing or refused.
        if (f.Float("speed", speed) && NonNegative(f, "speed", speed)) c.SetSpeed(speed);
        const nlohmann::json* v = f.Raw("controller");
        if (!v) return;
        std::string error;
        // Failure shows only in `error`; the returned controller is attached only if that string
        // stayed empty.
        AnimatorController controller = AnimatorController::FromJson(*v, &error);
        if (!error.empty()) {
            f.Error("controller", error);
            return;
        }
        c.SetController(std::move(controller));
    });
    // Particle systems have a reader of their own.
    RegisterParticleTemplateComponents();
    RegisterUiTemplateComponents();
}

}  // namespace engine
