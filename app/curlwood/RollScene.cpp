// The roll scene: a stick segment lying along +z on soft ground, its channel
// pared over a stretch, and at the blade's end of that stretch a roll grown
// to 720 degrees, seen three-quarters from the side and above under a sun
// that casts shadows.
#include "app/curlwood/RollScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "game/data/SettingLoaders.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/stick/StickPattern.h"

#include <algorithm>
#include <memory>
#include <string>

namespace curlwood {

using namespace engine;

namespace {

constexpr const char* kRollSettingAsset = "Assets/Game/Setting/Roll_Wood.asset";
constexpr float kRollDegree = 720;

// Stick proportions, sized to the roll: a roll one unit wide rides in a
// channel a little wider than itself.
constexpr float kStickLength = 14;
constexpr float kStickWidth = 2.0f;
constexpr float kStickHeight = 1.0f;
constexpr float kGrooveWidth = 1.2f;
constexpr float kGrooveDepth = 0.4f;
constexpr float kParingDepth = 0.12f;
constexpr float kParingStartZ = 2.0f;
constexpr float kBladeZ = 6.0f;
constexpr float kRollTilt = 30;    // degrees about the roll's axis
constexpr float kTailGap = 0.01f;  // between the blade and the tail's tip

// Owns the roll's generator for as long as the scene runs.
class RollShowcase : public Behaviour {
public:
    std::unique_ptr<game::RollMeshGenerator> generator;
    void OnDestroy() override { generator.reset(); }
};

std::shared_ptr<game::RollGenerateSetting> LoadRollSetting() {
    std::string error, bytes;
    std::shared_ptr<game::RollGenerateSetting> setting;
    if (AssetPath::Read(kRollSettingAsset, bytes, &error))
        setting = game::SettingLoaders::ParseRollGenerateSetting(kRollSettingAsset, bytes, error);
    if (setting) return setting;
    Log::Error("roll scene: cannot load \"{}\": {}; showing plain wood instead", kRollSettingAsset, error);
    setting = std::make_shared<game::RollGenerateSetting>();
    setting->minThickness = 0.05f;
    setting->maxThickness = 0.3f;
    setting->radiusIncreasePerRound = 0.08f;
    setting->radiusIncreaseValueIncreasePerRound = 0.02f;
    setting->thicknessIncreasePerRound = 0.03f;
    setting->meshFragmentDegree = 5;
    setting->rollOutsideMaterial = std::make_shared<Material>(Color(0.93f, 0.76f, 0.52f));
    setting->rollInsideMaterial = std::make_shared<Material>(Color(0.98f, 0.86f, 0.66f));
    setting->rollSideMaterial = std::make_shared<Material>(Color(0.86f, 0.66f, 0.42f));
    setting->rollTerminalFaceMaterial = std::make_shared<Material>(Color(0.80f, 0.58f, 0.35f));
    return setting;
}

GameObject* Solid(const char* name, Mesh mesh, const std::shared_ptr<Material>& material, Vector3 position,
                  Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->AddComponent<MeshFilter>(std::make_shared<Mesh>(std::move(mesh)));
    go->AddComponent<MeshRenderer>(material);
    return go;
}

// The stick's wood around the channel: a body under it and a rail on each
// side. The channel itself is closed by the groove stretches.
game::StickPattern* BuildStick() {
    auto bark = std::make_shared<Material>(Color(0.52f, 0.34f, 0.20f));
    auto* stickGo = GameObject::Create("Stick");
    Transform* stick = stickGo->transform();
    const float bodyHeight = kStickHeight - kGrooveDepth;
    Solid("Stick body", primitives::Box({kStickWidth, bodyHeight, kStickLength}), bark,
          {0, -kGrooveDepth - bodyHeight * 0.5f, kStickLength * 0.5f}, stick);
    const float railWidth = (kStickWidth - kGrooveWidth) * 0.5f;
    for (float side : {-1.0f, 1.0f})
        Solid("Stick rail", primitives::Box({railWidth, kGrooveDepth, kStickLength}), bark,
              {side * (kGrooveWidth + railWidth) * 0.5f, -kGrooveDepth * 0.5f, kStickLength * 0.5f}, stick);

    auto* pattern = stickGo->AddComponent<game::StickPattern>();
    pattern->patternLength = kStickLength;
    pattern->grooveDepth = kGrooveDepth;
    pattern->grooveWidth = kGrooveWidth;
    pattern->grooveNormalMaterial = std::make_shared<Material>(Color(0.60f, 0.40f, 0.24f));
    pattern->grooveParedMaterial = std::make_shared<Material>(Color(0.88f, 0.70f, 0.46f));
    pattern->OnSegmentShow();
    // The blade went down a little way in and has pared up to where the roll stands.
    pattern->StartPareAtPosition(stick->TransformPoint({0, 0, kParingStartZ}), kParingDepth);
    pattern->ParingAtPosition(stick->TransformPoint({0, 0, kBladeZ}), kParingDepth);
    return pattern;
}

void BuildRoll() {
    auto* rollGo = GameObject::Create("Roll");
    // Half a turn about the stick's length puts the growing end at the
    // bottom; a tilt back lays the last of the strip flat on the stick, a
    // tail pointing at the floor it was pared from.
    const Quaternion rotation = AngleAxis(kRollTilt, vec3::right) * AngleAxis(180, vec3::forward);
    rollGo->transform()->SetRotation(rotation);
    auto* showcase = rollGo->AddComponent<RollShowcase>();
    showcase->generator = std::make_unique<game::RollMeshGenerator>(rollGo->transform(), LoadRollSetting());
    showcase->generator->FullRegenerateToDegree(kRollDegree);

    // Stand it on the stick, its lowest point on the surface and the tip of
    // its tail at the blade.
    float lowest = 0, nearest = 0;
    if (const auto* outside = showcase->generator->Outside())
        for (const Vector3& v : outside->Mesh()->Vertices()) {
            Vector3 p = rotation * v;
            lowest = std::min(lowest, p.y);
            nearest = std::min(nearest, p.z);
        }
    rollGo->transform()->SetPosition({0, -lowest, kBladeZ - nearest + kTailGap});
}

}  // namespace

void BuildRollScene() {
    // The scene is small: a short shadow reach keeps the shadow edges crisp.
    if (Renderer* renderer = Renderer::Active()) renderer->shadowDistance = 8;
    BuildStick();
    BuildRoll();

    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -kStickHeight, kStickLength * 0.5f});
    ground->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Plane({30, 40})));
    ground->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(0.66f, 0.74f, 0.60f)));

    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({2.1f, 2.2f, kBladeZ - 3.6f});
    camGo->transform()->LookAt({0, 0.25f, kBladeZ + 0.2f});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 30;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 60;
    cam->backgroundColor = Color(0.80f, 0.87f, 0.93f, 1);

    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Euler(45, -60, 0));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.05f;
    light->color = Color(1.0f, 0.97f, 0.90f);
    light->shadows = true;
    light->shadowStrength = 0.6f;
}

}  // namespace curlwood
