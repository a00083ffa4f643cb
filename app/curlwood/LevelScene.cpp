// The level viewer's scene: every shipped segment once, in a fixed order,
// over a chain of terrain, with the game's camera offset gliding forward.
#include "app/curlwood/LevelScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/EntityUtility.h"
#include "game/flow/StartupScene.h"
#include "game/level/LevelSegment.h"
#include "game/level/TerrainEntity.h"

#include <memory>
#include <string>
#include <vector>

namespace curlwood {

using namespace engine;

namespace {

// In the order a level might bring them; the end closes the tour.
const char* const kSegments[] = {
    "WoodStick",      "WoodStick_Coins", "WoodStick_Coin",  "WoodStick_Cloud", "WoodStick_4",
    "WoodStick_Nail", "WoodStick_Wall",  "WoodStick_Crate", "WoodStick_Block", "End"};
constexpr int kTerrains = 6;
constexpr float kTerrainStart = -40;
constexpr float kSpeed = 5;  // the shovel's default speed

// Shows the content one piece at a time, chaining each where the last ended,
// and moves the camera's focus along +z.
class LevelTour : public Behaviour {
public:
    Transform* camera = nullptr;
    float focusZ = -4;

    void Update() override {
        if (!requested) Request();
        focusZ += kSpeed * Time::DeltaTime();
        // The game camera's offset from its focus and its angle.
        camera->SetPosition(Vector3(10, 10, -10) + Vector3(0, 0, focusZ));
    }

private:
    void Request() {
        requested = true;
        NextTerrain(0, kTerrainStart);
        Next(0, 0);
    }
    void NextTerrain(int index, float z) {
        if (index >= kTerrains) return;
        Ref<LevelTour> self(this);
        terrainLoad = game::EntityUtility::ShowEntity(
            "Terrain", game::EntityGroupName::SceneBackGround, [self, index, z](framework::Entity* e) {
                auto* terrain = dynamic_cast<game::TerrainEntity*>(e->Logic());
                if (!terrain || !self) return;
                terrain->CachedTransform()->SetPosition({0, 0, z});
                self->NextTerrain(index + 1, z + terrain->TerrainLength());
            });
    }
    // One piece at a time, so each one's length is known before the next is placed.
    void Next(size_t index, float z) {
        if (index >= std::size(kSegments)) return;
        Ref<LevelTour> self(this);
        segmentLoad = game::EntityUtility::ShowEntity(
            std::string("LevelSegment/") + kSegments[index], game::EntityGroupName::LevelSegment,
            [self, index, z](framework::Entity* e) {
                auto* segment = dynamic_cast<game::LevelSegment*>(e->Logic());
                if (!segment || !self) return;
                segment->CachedTransform()->SetPosition({0, 0, z});
                if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
                self->Next(index + 1, z + segment->SegmentLength());
            });
        if (!segmentLoad.Pending()) Log::Error("level viewer: no entity system to show {}", kSegments[index]);
    }
    bool requested = false;
    // One piece of each chain at a time, cancelled when the tour goes.
    game::EntityLoad terrainLoad;
    game::EntityLoad segmentLoad;
};

}  // namespace

void BuildLevelScene() {
    Engine* engine = Engine::Instance();
    if (!engine->GetModule<PhysicsWorld>()) engine->AddModule<PhysicsWorld>();
    game::BuildStartupScene({});
    // The entity system listens to the framework from its construction on.
    game::Framework::CacheComponents();
    game::SystemEntry::AddSystem(std::make_shared<game::EntitySystem>());

    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1, 0.96f, 0.9f);
    light->intensity = 1.1f;

    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetRotation(Euler(35, -45, 0));
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 300;
    cam->backgroundColor = Color(0.62f, 0.82f, 0.97f, 1);

    auto* tour = GameObject::Create("Level Tour")->AddComponent<LevelTour>();
    tour->camera = camGo->transform();
}

}  // namespace curlwood
