// A shovel on sticks built from engine objects: the real "ShovelLogic"
// entity shown through the entity system, sticks, walls, blocks and coins
// made in code on the layers the probes look at, and touches fired as the
// control form fires them.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventComponent.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/RollGenerateSetting.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/EntityUtility.h"
#include "game/level/Coin.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelPare.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"
#include "tests/support/GameWorld.h"

#include <memory>

namespace curlwood::test {

class ShovelWorld : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        physics = engine->AddModule<engine::PhysicsWorld>();
        game::SystemEntry::AddSystem(std::make_shared<game::EntitySystem>());
        StepFrames(1);
        listener = std::make_unique<RecordingListener>();
    }
    void TearDown() override {
        listener.reset();
        GameFixture::TearDown();
    }

    /// Shows "ShovelLogic" at the origin facing +z, with a setting of its own
    /// (tests may change it without touching the shared asset).
    game::ShovelEntity* ShowShovel() {
        game::ShovelEntity* shown = nullptr;
        game::EntityUtility::ShowEntity(
            "ShovelLogic", game::EntityGroupName::Shovel,
            [&](framework::Entity* e) { shown = dynamic_cast<game::ShovelEntity*>(e->Logic()); })
            .Detach();
        for (int i = 0; i < 10 && !shown; ++i) StepFrames(1);
        EXPECT_NE(shown, nullptr);
        if (!shown) return nullptr;
        shown->shovelSetting = std::make_shared<game::ShovelSetting>(*shown->shovelSetting);
        shown->CachedTransform()->SetPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
        return shown;
    }
    /// Steps until the shovel's model is mounted.
    game::ShovelModel* WaitForModel(game::ShovelEntity* shovel) {
        for (int i = 0; i < 10 && !game::ShovelModelLoader::ModelOf(shovel); ++i) StepFrames(1);
        game::ShovelModel* model = game::ShovelModelLoader::ModelOf(shovel);
        EXPECT_NE(model, nullptr);
        return model;
    }
    static game::ShovelPare* Pare(game::ShovelEntity* shovel) {
        return shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare);
    }

    /// A pattern 2 wide from world z `startZ` for `length`, its top at y = 0.
    game::StickPattern* AddStick(float startZ, float length,
                                 std::shared_ptr<game::RollGenerateSetting> setting) {
        engine::GameObject* go = engine::GameObject::Create("Stick");
        go->transform()->SetPosition(engine::Vector3(0, 0, startZ));
        auto* pattern = go->AddComponent<game::StickPattern>();
        pattern->patternLength = length;
        pattern->rollGenerateSetting = std::move(setting);
        pattern->grooveMeshParent = engine::GameObject::Create("Groove", go->transform())->transform();
        engine::GameObject* body = engine::GameObject::Create("StickBody", go->transform());
        body->SetLayer(engine::Layers::Stick);
        auto* box = body->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vector3(2, 1, length));
        box->SetCenter(engine::Vector3(0, -0.5f, length / 2));
        body->AddComponent<game::StickCollidePart>()->ownerPattern = pattern;
        pattern->OnSegmentInit();
        pattern->OnSegmentShow();
        return pattern;
    }
    /// A trigger box standing on the stick at world z `z`.
    engine::GameObject* AddBox(const char* name, int layer, float z, engine::Vector3 size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(engine::Vector3(0, size.y / 2, z));
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }
    game::Coin* AddCoin(engine::Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create("Coin");
        go->SetLayer(engine::Layers::Coin);
        go->transform()->SetPosition(at);
        auto* coin = go->AddComponent<game::Coin>();
        coin->sphereCollider = go->AddComponent<engine::SphereCollider>();
        coin->sphereCollider->SetRadius(0.4f);
        coin->sphereCollider->SetIsTrigger(true);
        coin->coinTrans = engine::GameObject::Create("CoinView", go->transform())->transform();
        coin->OnSegmentShow();
        return coin;
    }

    void TouchDown() { game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create()); }
    void TouchUp() { game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchUpEventArgs::Create()); }
    /// Steps until the shovel grows a roll (or gives up); the frames it took.
    int StepUntilGrowing(game::ShovelEntity* shovel, int limit = 60) {
        int frames = 0;
        while (frames < limit && !(Pare(shovel) && Pare(shovel)->CurrentRollMeshGenerator())) {
            StepFrames(1);
            ++frames;
        }
        return frames;
    }
    static std::shared_ptr<game::RollGenerateSetting> RollSetting() {
        return std::make_shared<game::RollGenerateSetting>();
    }

    std::unique_ptr<RecordingListener> listener;
    engine::PhysicsWorld* physics = nullptr;
};

}  // namespace curlwood::test
