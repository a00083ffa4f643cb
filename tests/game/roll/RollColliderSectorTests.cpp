// The pie collider with sectors that do not divide the turn: how many meshes
// it takes, where the 41-sector split falls, the short last step, and the
// triangle limit at its boundary.
#include "game/roll/RollColliderMeshGenerator.h"

#include "engine/core/Log.h"
#include "tests/support/Near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Vector3;
using game::RollColliderMeshGenerator;

namespace {

/// Where the rim point of a step at `degree` lies on a disc about +x.
Vector3 Rim(float degree, float radius, float thickness) {
    float a = degree * engine::kDeg2Rad;
    return Vector3(thickness * 0.5f, radius * std::cos(a), radius * std::sin(a));
}

}  // namespace

TEST(RollColliderSectors, SectorsThatDoNotDivideTheTurnSplitEveryFortyOne) {
    struct Case {
        float sector;
        std::vector<int> steps;       ///< steps after the first, per mesh
        std::vector<float> lastRims;  ///< angle of each mesh's last rim point
    } cases[] = {
        // 51.4 sectors: 52 with the short one, two meshes split at 41 * 7 = 287
        {7, {41, 11}, {287, 360}},
        // 14.4 sectors: one mesh, the last step 10 degrees short of the others
        {25, {15}, {360}},
        // 41.86 sectors: rounding up gives a 42nd, so a second mesh of one short step
        {8.6f, {41, 1}, {41 * 8.6f, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        engine::LogCapture log;
        auto meshes = RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, c.sector, Vector3(1, 0, 0));
        ASSERT_EQ(meshes.size(), c.steps.size());
        for (size_t i = 0; i < meshes.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(meshes[i], nullptr);
            const int steps = c.steps[i];
            EXPECT_EQ(meshes[i]->VertexCount(), 4 * (steps + 1));
            EXPECT_EQ(meshes[i]->Triangles().size(), static_cast<size_t>(steps) * 6 * 3);
            // each mesh starts where the one before it ended
            float first = i == 0 ? 0 : c.lastRims[i - 1];
            EXPECT_TRUE(curlwood::test::Near(meshes[i]->Vertices()[1], Rim(first, 2, 0.4f)));
            EXPECT_TRUE(curlwood::test::Near(meshes[i]->Vertices()[static_cast<size_t>(4 * steps + 1)],
                                             Rim(c.lastRims[i], 2, 0.4f)));
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
}

TEST(RollColliderSectors, AMeshMayHoldUpToTwoHundredAndFiftyFiveTriangles) {
    struct Case {
        float end;  ///< one-degree sectors from 0
        bool made;
    } cases[] = {
        {41, true},      // the split the whole pie uses: 246 triangles
        {42, true},      // 252: the most a mesh of whole sectors can hold
        {43, false},     // 258: over the limit
        {42.5f, false},  // 43 steps, the last a short one: still 258
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        engine::LogCapture log;
        auto mesh = RollColliderMeshGenerator::GenerateSubSectorMeshInPieShape(0, c.end, 1, 0.4f, 2,
                                                                               Vector3(1, 0, 0));
        EXPECT_EQ(mesh != nullptr, c.made);
        EXPECT_EQ(log.Contains("三角形个数超过了255", engine::LogLevel::Error), !c.made);
        if (mesh) {
            EXPECT_LE(mesh->Triangles().size(), 255u * 3);
        }
    }
}
