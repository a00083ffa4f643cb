#include "engine/template/EngineTemplateComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/LayerNames.h"

namespace engine {

namespace {
void ReadTrigger(Collider& c, FieldReader& f) {
    bool trigger = c.IsTrigger();
    if (f.Bool("isTrigger", trigger)) c.SetIsTrigger(trigger);
}

/// Sizes and radii: finite and not negative.
bool NonNegative(FieldReader& f, const char* name, float value) {
    if (value >= 0) return true;
    f.Error(name, "expected a number of 0 or more");
    return false;
}
}  // namespace

void RegisterEngineTemplateComponents() {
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

    ComponentRegistry::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
        Vector3 v = c.Center();
        if (f.Vector3("center", v)) c.SetCenter(v);
        v = c.Size();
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
        if (f.Float("mass", x) && x > 0)
            b.SetMass(x);
        else if (f.Has("mass") && x <= 0)
            f.Error("mass", "expected a number above 0");
        bool on = b.UseGravity();
        if (f.Bool("useGravity", on)) b.SetUseGravity(on);
        on = b.IsKinematic();
        if (f.Bool("isKinematic", on)) b.SetIsKinematic(on);
        x = b.Drag();
        if (f.Float("drag", x) && NonNegative(f, "drag", x)) b.SetDrag(x);
        x = b.AngularDrag();
        if (f.Float("angularDrag", x) && NonNegative(f, "angularDrag", x)) b.SetAngularDrag(x);
    });
}

}  // namespace engine
