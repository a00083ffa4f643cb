// A headless world with physics, built in one line per body, and a recording
// listener for contact notices.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace curlwood::test {

/// Records the contact notices its object receives.
class ContactRecorder : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Collider>> triggers;
    std::vector<engine::Collision> collisions;
    std::function<void(engine::Collider*)> onTrigger;
    std::function<void(const engine::Collision&)> onCollision;

    void OnTriggerEnter(engine::Collider* other) override {
        triggers.push_back(other);
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        collisions.push_back(c);
        if (onCollision) onCollision(c);
    }
    int TriggerCount() const { return static_cast<int>(triggers.size()); }
    int CollisionCount() const { return static_cast<int>(collisions.size()); }
};

class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        world = engine->AddModule<engine::PhysicsWorld>();
    }

    /// A static 100 x 1 x 100 slab whose top face is at height `top`.
    engine::GameObject* CreateFloor(float top = 0.0f, int layer = engine::Layers::Default) {
        return CreateBox({0, top - 0.5f, 0}, {100, 1, 100}, 0.0f, layer, false, "Floor");
    }

    /// A box; `mass` 0 makes it static, otherwise it gets a dynamic Rigidbody.
    engine::GameObject* CreateBox(engine::Vector3 position, engine::Vector3 size, float mass = 0.0f,
                                  int layer = engine::Layers::Default, bool trigger = false,
                                  std::string name = "Box") {
        engine::GameObject* go = engine::GameObject::Create(std::move(name));
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (mass > 0) go->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return go;
    }

    engine::GameObject* CreateSphere(engine::Vector3 position, float radius, float mass = 0.0f,
                                     int layer = engine::Layers::Default, bool trigger = false,
                                     std::string name = "Sphere") {
        engine::GameObject* go = engine::GameObject::Create(std::move(name));
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetIsTrigger(trigger);
        if (mass > 0) go->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return go;
    }

    static engine::Rigidbody* BodyOf(engine::GameObject* go) { return go->GetComponent<engine::Rigidbody>(); }

    /// Steps whole frames (one physics step each at the fixture's rate).
    void Simulate(float seconds) { StepSeconds(seconds); }

    engine::PhysicsWorld* world = nullptr;
};

}  // namespace curlwood::test
