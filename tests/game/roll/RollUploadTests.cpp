// A growing roll on screen: the renderer sends each frame only the end the
// rebuild rewrote, and the GPU copy stays equal to the four meshes.
// Needs GL (Mesa's software GL, offscreen or under Xvfb); skipped without.
#include "game/roll/RollMeshGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/host/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace game;
using engine::Mesh;

namespace {

constexpr float kMoveSpeed = 5.0f;  // world units per second, as the shovel pares

class RollUploadTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        window = engine::Window::Open(*engine, engine::WindowOptions{"roll", 270, 480, false, false, true},
                                      &error);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;
        auto* cam = engine::GameObject::Create("Camera");
        // Far enough back to see the whole roll, which grows to a few units across.
        cam->transform()->SetPosition({8, 2, -10});
        cam->transform()->LookAt({0, 0, -1});
        cam->AddComponent<engine::Camera>();
        engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
    }

    engine::Window* window = nullptr;
};

std::array<const Mesh*, 4> Meshes(const RollMeshGenerator& g) {
    return {g.Outside()->Mesh().get(), g.Inside()->Mesh().get(), g.Side()->Mesh().get(),
            g.Terminal()->Mesh().get()};
}

size_t Bytes(const Mesh& m) {
    return static_cast<size_t>(m.VertexCount()) * 32 + m.Triangles().size() * 4;
}

/// The three strips, which extend; the cap is rebuilt whole.
size_t StripBytes(const RollMeshGenerator& g) {
    return Bytes(*g.Outside()->Mesh()) + Bytes(*g.Inside()->Mesh()) + Bytes(*g.Side()->Mesh());
}

TEST_F(RollUploadTest, AGrowingRollSendsWhatItsRebuildWrote) {
    auto* root = engine::GameObject::Create("roll");
    RollMeshGenerator gen(root->transform(), std::make_shared<RollGenerateSetting>());
    engine::Renderer& r = window->GetRenderer();

    // What one growth re-emits besides the new faces: the old last face of
    // each strip (outside and inside two vertices and a quad each, the side
    // walls four and two quads), and the four-vertex cap whole.
    const size_t kReEmitted = 2 * (2 * 32 + 6 * 4) + (4 * 32 + 12 * 4) + (4 * 32 + 6 * 4);
    size_t sent = 0, whole = 0;
    int frames = 0, grownFrames = 0;
    std::vector<float> gpuVertices;
    std::vector<int32_t> gpuIndices;
    while (gen.GeneratedDegree() < 720) {
        const size_t before = StripBytes(gen);
        float delta = kMoveSpeed * curlwood::test::kStep /
                      (gen.CurrentOuterRadius() * RollMeshGenerator::kTwoPi) * 360.0f;
        gen.GenerateDegreeDelta(std::min(delta, 360.0f));
        StepFrames(1);
        const size_t after = StripBytes(gen);
        const auto& stats = r.Stats();
        ++frames;
        sent += stats.meshUploadBytes;
        whole += stats.meshWholeBytes;
        EXPECT_EQ(stats.objectsDrawn, 4) << "the roll is in view, frame " << frames;
        if (frames > 2 && stats.meshBuffersGrown == 0) {
            // The strips extend from their old last face: new bytes plus that face, plus the cap.
            EXPECT_EQ(stats.meshUploadBytes, after - before + kReEmitted) << "frame " << frames;
        } else if (frames > 2) {
            ++grownFrames;
        }
    }
    for (const Mesh* m : Meshes(gen)) {
        ASSERT_TRUE(r.ReadMeshBuffers(*m, gpuVertices, gpuIndices));
        std::vector<float> cpu;
        for (int i = 0; i < m->VertexCount(); ++i) {
            auto p = m->Vertices()[i], n = m->Normals()[i];
            auto t = m->Uvs()[i];
            cpu.insert(cpu.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        EXPECT_EQ(gpuVertices, cpu) << m->Name();
        EXPECT_EQ(gpuIndices, std::vector<int32_t>(m->Triangles().begin(), m->Triangles().end()))
            << m->Name();
    }
    EXPECT_GT(frames, 60);
    EXPECT_LT(grownFrames, frames / 5) << "buffers grow with headroom, not every frame";
    EXPECT_LT(sent * 10, whole) << sent << " bytes sent of " << whole << " in whole meshes";
}

}  // namespace
