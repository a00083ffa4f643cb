// Twin colliders: a body with two colliders of the same hull at the same
// place (as a thrown roll has) runs one contact test for both, and plays
// exactly as it does when each runs its own; colliders that differ in hull
// or place never share.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace curlwood::test {
namespace {

/// A strip curled about the local x axis, as a roll is, `width` across.
void FillCurl(Mesh& mesh, float width) {
    std::vector<Vector3> v;
    for (int step = 0; step <= 108; ++step) {
        float a = step * 5.0f;
        float r = 0.45f + 0.05f * a / 360;
        Vector3 d{0, std::cos(a * kDeg2Rad), -std::sin(a * kDeg2Rad)};
        for (float x : {width * 0.5f, -width * 0.5f}) {
            v.push_back(d * r + Vector3(x, 0, 0));
            v.push_back(d * (r + 0.06f) + Vector3(x, 0, 0));
        }
    }
    mesh.SetVertices(v);
}

enum class Second {
    Twin,           ///< the same mesh at the same place: shares
    OtherHull,      ///< a narrower mesh at the same place
    OtherPlace,     ///< the same mesh a little off to the side
    OtherRotation,  ///< the same mesh turned a little about the roll's axis
};

struct Case {
    const char* name;
    Second second;
    bool expectShared;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

/// What one run did: every body's pose and velocities after every step, the
/// notices heard and what a sphere query found, as raw bits.
struct Played {
    std::vector<uint32_t> bits;
    uint64_t shared = 0;
    int collisions = 0;
};

class Scene {
public:
    Scene(const Case& c, bool share) : engine_(std::make_unique<Engine>(EngineConfig{true, kStep})) {
        world_ = engine_->AddModule<PhysicsWorld>();
        world_->SetShareTwinTests(share);
        wide_ = std::make_unique<Mesh>("wide");
        narrow_ = std::make_unique<Mesh>("narrow");
        FillCurl(*wide_, 1.0f);
        FillCurl(*narrow_, 0.8f);

        // A slab tilted down towards +z, a wall across its end and a post on the way.
        Box({0, -0.5f, 8}, {8, 1, 24}, AngleAxis(6, vec3::right));
        Box({0, 0, 19}, {8, 4, 1}, Quaternion(1, 0, 0, 0));
        Box({0.6f, 0.6f, 9}, {0.4f, 1.2f, 0.4f}, Quaternion(1, 0, 0, 0));

        // Two rolls thrown one after the other: they roll, bump the post and
        // each other, and pile against the wall.
        rolls_[0] = Roll(c.second, {0, 1.6f, 0}, {0.2f, 0, 4}, {7, 0, 0});
        rolls_[1] = Roll(c.second, {0.3f, 2.4f, -3}, {0, 0, 7}, {9, 0, 1});
        recorder_ = rolls_[0]->gameObject()->AddComponent<ContactRecorder>();
    }

    Played Play(int steps) {
        Played run;
        auto put = [&run](Vector3 v) {
            for (int i = 0; i < 3; ++i) run.bits.push_back(std::bit_cast<uint32_t>(v[i]));
        };
        for (int i = 0; i < steps; ++i) {
            if (i == 40)
                rolls_[0]->transform()->SetLocalScale({1.3f, 1, 1});  // a width that springs out in flight
            engine_->Step();
            for (Rigidbody* rb : rolls_) {
                put(rb->transform()->Position());
                Quaternion q = rb->transform()->Rotation();
                put({q.x, q.y, q.z});
                run.bits.push_back(std::bit_cast<uint32_t>(q.w));
                put(rb->Velocity());
                put(rb->AngularVelocity());
            }
            Collider* found[8];
            int n = world_->OverlapSphereNonAlloc(rolls_[0]->transform()->Position() + Vector3(0, 0, 0.8f),
                                                  0.7f, found, 8);
            run.bits.push_back(static_cast<uint32_t>(n));
        }
        run.shared = world_->SharedTwinTests();
        run.collisions = recorder_->CollisionCount();
        return run;
    }

    ~Scene() { engine_.reset(); }

private:
    void Box(Vector3 position, Vector3 size, Quaternion rotation) {
        GameObject* go = GameObject::Create("Box");
        go->SetLayer(Layers::Stick);
        go->transform()->SetPositionAndRotation(position, rotation);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }

    Rigidbody* Roll(Second second, Vector3 position, Vector3 velocity, Vector3 spin) {
        GameObject* root = GameObject::Create("Roll");
        root->SetLayer(Layers::NormalRoll);
        root->transform()->SetPosition(position);
        auto child = [&](const char* name, Mesh& mesh, Vector3 at, Quaternion turn) {
            GameObject* go = GameObject::Create(name);
            go->SetLayer(Layers::NormalRoll);
            go->transform()->SetParent(root->transform(), false);
            go->transform()->SetLocalPosition(at);
            go->transform()->SetLocalRotation(turn);
            auto* mc = go->AddComponent<MeshCollider>();
            mc->SetSharedMesh(&mesh);
            mc->SetConvex(true);
        };
        const Quaternion none(1, 0, 0, 0);
        child("outside", *wide_, {0, 0, 0}, none);
        switch (second) {
            case Second::Twin:
                child("side", *wide_, {0, 0, 0}, none);
                break;
            case Second::OtherHull:
                child("side", *narrow_, {0, 0, 0}, none);
                break;
            case Second::OtherPlace:
                child("side", *wide_, {0.01f, 0, 0}, none);
                break;
            case Second::OtherRotation:
                child("side", *wide_, {0, 0, 0}, AngleAxis(3, vec3::right));
                break;
        }
        auto* rb = root->AddComponent<Rigidbody>();
        rb->SetMass(1000);
        rb->SetVelocity(velocity);
        rb->SetAngularVelocity(spin);
        return rb;
    }

    std::unique_ptr<Engine> engine_;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<Mesh> wide_, narrow_;
    Rigidbody* rolls_[2] = {nullptr, nullptr};
    ContactRecorder* recorder_ = nullptr;
};

class TwinContactsTest : public ::testing::TestWithParam<Case> {};

TEST_P(TwinContactsTest, PlaysTheSameWithTheSharedTestOnAndOff) {
    const Case& c = GetParam();
    constexpr int kSteps = 360;
    Played on = Scene(c, true).Play(kSteps);
    Played off = Scene(c, false).Play(kSteps);

    ASSERT_EQ(on.bits.size(), off.bits.size());
    size_t firstDiff = on.bits.size();
    for (size_t i = 0; i < on.bits.size() && firstDiff == on.bits.size(); ++i)
        if (on.bits[i] != off.bits[i]) firstDiff = i;
    EXPECT_EQ(firstDiff, on.bits.size())
        << "the runs part at value " << firstDiff << " of " << on.bits.size();
    EXPECT_EQ(on.collisions, off.collisions);
    EXPECT_GT(on.collisions, 2) << "the scene must have the rolls meet things";
    EXPECT_EQ(off.shared, 0u);
    if (c.expectShared)
        EXPECT_GT(on.shared, 100u) << "twin colliders ran their own tests";
    else
        EXPECT_EQ(on.shared, 0u) << "colliders that differ shared a test";
}

INSTANTIATE_TEST_SUITE_P(Children, TwinContactsTest,
                         ::testing::Values(Case{"Twin", Second::Twin, true},
                                           Case{"OtherHull", Second::OtherHull, false},
                                           Case{"OtherPlace", Second::OtherPlace, false},
                                           Case{"OtherRotation", Second::OtherRotation, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace curlwood::test
