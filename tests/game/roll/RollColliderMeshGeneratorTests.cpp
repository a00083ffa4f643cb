/*
 * Checks the pie-shaped collider mesh: its vertex and triangle counts, its split into several
 * meshes and the sectors it refuses. GeneratePieCollideMesh covers the full turn with one mesh per
 * run of up to 41 sectors, while GenerateSubSectorMeshInPieShape builds a single range and returns
 * null when that would pass 255 triangles. Each step adds four vertices and each pair of
 * neighbouring steps three quads, so the counts follow from the sector angle.
 */
#include "game/roll/RollColliderMeshGenerator.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Vector3;
using game::RollColliderMeshGenerator;

TEST(RollColliderMeshGenerator, TenDegreeSectorsMakeOneMesh) {
    auto meshes = RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, 10, Vector3(1, 0, 0));
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_NE(meshes[0], nullptr);
    // 360 / 10 gives 36 sectors but 37 steps, as the step at 360 degrees gets its own vertices: 37
    // * 4 = 148. Each sector has 6 triangles, so 36 * 6 = 216.
    EXPECT_EQ(meshes[0]->VertexCount(), 148);
    EXPECT_EQ(meshes[0]->Triangles().size(), 216u * 3);
    EXPECT_TRUE(meshes[0]->Normals().empty());
    // step 1 (10 degrees about +x): front centre, rim, back rim, back centre
    float a = 10 * engine::kDeg2Rad;
    Vector3 rim = Vector3(0.2f, 0, 0) + Vector3(0, std::cos(a), std::sin(a)) * 2.0f;
    EXPECT_TRUE(engine::Approximately(meshes[0]->Vertices()[4], Vector3(0.2f, 0, 0)));
    EXPECT_TRUE(engine::Approximately(meshes[0]->Vertices()[5], rim));
    EXPECT_TRUE(engine::Approximately(meshes[0]->Vertices()[6], rim - Vector3(0.4f, 0, 0)));
    EXPECT_TRUE(engine::Approximately(meshes[0]->Vertices()[7], Vector3(-0.2f, 0, 0)));
    // first quads: front (p0, p1, c1, c0), rim (c2, c1, p1, p2), back (c3, c2, p2, p3)
    std::vector<int32_t> first(meshes[0]->Triangles().begin(), meshes[0]->Triangles().begin() + 18);
    // The p vertices are 0 to 3 and the c vertices 4 to 7. A quad is cut along its first and third
    // corners, so the front quad 0, 1, 5, 4 gives 0, 1, 5 and 0, 5, 4.
    EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 5, 0, 5, 4, 6, 5, 1, 6, 1, 2, 7, 6, 2, 7, 2, 3}));
}

TEST(RollColliderMeshGenerator, OneDegreeSectorsMakeNineMeshes) {
    auto meshes = RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, 1, Vector3(1, 0, 0));
    // 360 sectors in runs of 41 make eight full meshes, up to 8 * 41 = 328 degrees, and a ninth
    // for the other 32.
    ASSERT_EQ(meshes.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(meshes[i], nullptr);
        EXPECT_EQ(meshes[i]->VertexCount(), 168) << i;  // 42 steps
        EXPECT_EQ(meshes[i]->Triangles().size(), 246u * 3) << i;
    }
    ASSERT_NE(meshes[8], nullptr);
    EXPECT_EQ(meshes[8]->VertexCount(), 33 * 4);  // 328..360: 32 steps after the first
    EXPECT_EQ(meshes[8]->Triangles().size(), 32u * 6 * 3);
    // the last rim point lands exactly on 360 degrees
    EXPECT_TRUE(engine::Approximately(meshes[8]->Vertices()[33 * 4 - 3], Vector3(0.2f, 2, 0)));
}

TEST(RollColliderMeshGenerator, UnevenRangeEndsWithAShortStepAndTooManySectorsAreRefused) {
    auto mesh =
        RollColliderMeshGenerator::GenerateSubSectorMeshInPieShape(0, 25, 10, 0.4f, 2, Vector3(1, 0, 0));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 4 * 4);  // 0, 10, 20, 25
    float a = 25 * engine::kDeg2Rad;
    EXPECT_TRUE(engine::Approximately(mesh->Vertices()[13], Vector3(0.2f, 2 * std::cos(a), 2 * std::sin(a))));

    engine::LogCapture log;
    // 43 sectors = 258 triangles
    EXPECT_EQ(RollColliderMeshGenerator::GenerateSubSectorMeshInPieShape(0, 43, 1, 0.4f, 2, Vector3(1, 0, 0)),
              nullptr);
    EXPECT_TRUE(log.Contains("生成卷碰撞mesh出错,三角形个数超过了255. start degree: 0. end degree: 43.",
                             engine::LogLevel::Error));
    // a non-positive sector would never end
    EXPECT_TRUE(RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, 0, Vector3(1, 0, 0)).empty());
}

TEST(RollColliderMeshGenerator, TheSmallestSectorIsAcceptedAndAnythingFinerRefused) {
    // NaN makes every ordered comparison false, so a check that only asks whether the sector is
    // below the minimum would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float sector;
        bool made;
    } cases[] = {
        {RollColliderMeshGenerator::kMinSectorDegree, true},
        {std::nextafter(RollColliderMeshGenerator::kMinSectorDegree, 0.0f), false},
        {0, false},
        {-10, false},
        {nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        engine::LogCapture log;
        auto meshes = RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, c.sector, Vector3(1, 0, 0));
        EXPECT_EQ(!meshes.empty(), c.made);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.made ? 0 : 1);
        for (const auto& m : meshes) ASSERT_NE(m, nullptr);
    }
}
