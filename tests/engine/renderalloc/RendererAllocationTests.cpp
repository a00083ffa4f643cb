// A warmed-up frame of a scene with every kind of drawable allocates nothing.
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/Primitives.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Chatter : public Behaviour {
public:
    void Update() override {
        if (Renderer* r = Renderer::Active()) r->DrawScreenText("frame text", {10, 10}, 20, Color::White());
        transform()->Rotate(vec3::up, 1.0f);
    }
};

TEST(RendererAllocationTest, WarmFrameAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    Engine engine(EngineConfig{true, curlwood::test::kStep});
    std::string error;
    Window* window = Window::Open(engine, WindowOptions{"alloc", 270, 480, false, false, true}, &error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;

    GameObject::Create("Camera")->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();
    auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
    lamp->type = LightType::Point;
    auto* box = GameObject::Create("Box");
    box->transform()->SetPosition({0, 0, 6});
    box->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Box()));
    box->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(1, 0.5f, 0)));
    box->AddComponent<Chatter>();
    auto* glass = GameObject::Create("Glass");
    glass->transform()->SetPosition({1, 0, 5});
    glass->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Sphere()));
    glass->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(1, 1, 1, 0.4f), Shading::Lit, true));
    auto* label = GameObject::Create("Label");
    label->transform()->SetPosition({0, 1, 6});
    label->AddComponent<TextMesh>()->text = "x2";
    auto* sparks = GameObject::Create("Sparks");
    ParticleDrawList list(sparks);
    for (int i = 0; i < 50; ++i) list.particles.push_back({{0.1f * i, 0, 7}, 0.2f, Color::White(), 0});
    sparks->AddComponent<ParticleSystem>()->rateOverTime = 100;
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    auto* img = GameObject::Create("Image", canvas->transform())->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->SetFillAmount(0.3f);
    GameObject::Create("Text", canvas->transform())->AddComponent<Text>()->text = "123";

    for (int i = 0; i < 20; ++i) engine.Step();  // warm up: pools, caches, driver state
    long before = curlwood::test::AllocationCount();
    ASSERT_GT(before, 0) << "the counter must see the scene being built";
    for (int i = 0; i < 60; ++i) engine.Step();
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0) << "allocations in 60 warm frames";
    EXPECT_GT(window->GetRenderer().Stats().drawCalls, 5);
}

}  // namespace
