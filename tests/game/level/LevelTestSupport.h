// A headless game world for the level's elements: the start-up scene with
// physics and an entity system, objects in one line, and a thrown roll as the throw-out
// step builds it (body and Roll on the root, colliders on a child).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/SystemEntry.h"
#include "game/entities/EntitySystem.h"
#include "game/roll/Roll.h"
#include "tests/support/GameWorld.h"

#include <memory>

namespace curlwood::test {

class LevelFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        world = engine->AddModule<engine::PhysicsWorld>();
        game::SystemEntry::AddSystem(std::make_shared<game::EntitySystem>());
        StepFrames(1);
        events = std::make_unique<RecordingListener>();
    }
    void TearDown() override {
        events.reset();
        GameFixture::TearDown();
    }

    static engine::GameObject* New(const char* name, engine::Vector3 position = {0, 0, 0},
                                   engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->transform()->SetLocalPosition(position);
        return go;
    }

    struct ThrownRoll {
        engine::GameObject* root = nullptr;
        game::Roll* roll = nullptr;
        engine::SphereCollider* collider = nullptr;  ///< on the child, like the roll's outside mesh
        engine::Rigidbody* body = nullptr;
    };
    /// A roll of `radius` moving at `velocity`, its collider on layer `layer`, without gravity.
    static ThrownRoll MakeRoll(float radius, engine::Vector3 velocity, engine::Vector3 position = {0, 0, 0},
                               int layer = engine::Layers::NormalRoll) {
        ThrownRoll r;
        r.root = New("Roll", position);
        r.root->SetLayer(layer);
        r.body = r.root->AddComponent<engine::Rigidbody>();
        r.body->SetUseGravity(false);
        r.roll = r.root->AddComponent<game::Roll>();
        r.roll->radius = radius;
        engine::GameObject* outside = New("Outside", {0, 0, 0}, r.root);
        outside->SetLayer(layer);
        r.collider = outside->AddComponent<engine::SphereCollider>();
        r.collider->SetRadius(radius);
        r.body->SetVelocity(velocity);
        return r;
    }

    engine::PhysicsWorld* world = nullptr;
    /// Every game event fired from the end of SetUp on.
    std::unique_ptr<RecordingListener> events;
};

}  // namespace curlwood::test
