// A warmed-up frame of a scene with every kind of drawable allocates nothing:
// meshes growing and edited in place (partial uploads), objects and shadow
// casters outside the view (culling) included.
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/host/Window.h"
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

// Keeps two things changing in an otherwise still scene: screen text, skipped while no renderer is
// active, and a transform that turns, so the measured frames are not mere repeats of one another.
class Chatter : public Behaviour {
public:
    void Update() override {
        if (Renderer* r = Renderer::Active()) r->DrawScreenText("frame text", {10, 10}, 20, Color::White());
        transform()->Rotate(vec3::up, 1.0f);
    }
};

// Grows its mesh by a quad a frame the way a roll generator extends its last
// upload, and starts over small every ten quads (buffers keep their size).
class Grower : public Behaviour {
public:
    // Takes the mesh's vectors into the members, appends a quad and hands them back, so the
    // storage is passed around and reused rather than built anew.
    void Update() override {
        Mesh& m = *gameObject()->GetComponent<MeshFilter>()->mesh();
        m.SwapOut(v, n, uv, t);
        // Ten quads are 40 vertices. clear() keeps a vector's capacity, so starting over needs no
        // new memory.
        if (v.size() >= 40) v.clear(), n.clear(), uv.clear(), t.clear();
        // Counted after a possible reset and before the appends, so it covers the leading part
        // carried over from last time. With three quads in place that is 12 vertices and 18
        // indices, z is 0.3 and base is 12; right after a reset both counts are 0.
        const size_t keptV = v.size(), keptT = t.size();
        const float z = 0.1f * static_cast<float>(v.size() / 4);
        const int32_t base = static_cast<int32_t>(v.size());
        for (Vector3 p : {Vector3(0, 0, z), Vector3(0, 1, z), Vector3(1, 1, z), Vector3(1, 0, z)}) {
            v.push_back(p);
            n.push_back(Vector3(0, 0, -1));
            uv.push_back(Vector2(p.x, p.y));
        }
        // Shifts the two triangles to the new quad's own vertices: base 12 gives 12, 13, 14 and
        // 12, 14, 15.
        for (int32_t i : {0, 1, 2, 0, 2, 3}) t.push_back(base + i);
        // z belongs to the newest and farthest quad, so the box holds the older ones too. The edit
        // below keeps x between 0 and 0.06, inside the box.
        m.SwapInTrusted(v, n, uv, t, Bounds::FromMinMax({0, 0, 0}, {1, 1, z}), keptV, keptT);
        // And an edit in place, as a groove moves its growing end.
        m.MutableVertices()[0].x = 0.01f * static_cast<float>(++frames % 7);
        m.MarkVerticesChanged(0, 1);
    }

private:
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int32_t> t;
    int frames = 0;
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
    auto* grower = GameObject::Create("Grower");
    grower->transform()->SetPosition({-1, 0, 6});
    grower->AddComponent<MeshFilter>(std::make_shared<Mesh>());
    grower->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(0.8f, 0.6f, 0.4f)));
    grower->AddComponent<Grower>();
    // The culled count at the end expects exactly these two boxes.
    for (Vector3 away : {Vector3(-40, 0, 6), Vector3(0, 0, -8)}) {  // beside and behind the view
        auto* go = GameObject::Create("Away");
        go->transform()->SetPosition(away);
        go->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Box()));
        go->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(0, 1, 0)));
    }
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

    // Grower repeats every ten frames, so 20 steps take its vectors through their largest size
    // twice before counting starts.
    for (int i = 0; i < 20; ++i) engine.Step();  // warm up: pools, caches, driver state
    long before = curlwood::test::AllocationCount();
    ASSERT_GT(before, 0) << "the counter must see the scene being built";
    // Together with the warm-up this ends on step 80, the last of a Grower cycle: 36 of 40
    // vertices are kept and one quad is new. Step 81 would be a restart with nothing kept, which
    // is no basis for the partial upload check below.
    for (int i = 0; i < 60; ++i) engine.Step();
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0) << "allocations in 60 warm frames";
    const RenderStats& stats = window->GetRenderer().Stats();
    EXPECT_GT(stats.drawCalls, 5);
    // Two after 80 steps means the figures describe a single frame; summed up they would be 160.
    EXPECT_EQ(stats.objectsCulled, 2);
    EXPECT_GT(stats.meshUploadBytes, 0u) << "the grower went up";
    EXPECT_LT(stats.meshUploadBytes, stats.meshWholeBytes) << "in part";
}

}  // namespace
