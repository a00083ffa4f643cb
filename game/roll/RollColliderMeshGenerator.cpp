// Pie-shaped collision meshes.
#include "game/roll/RollColliderMeshGenerator.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

void RollColliderMeshGenerator::AddQuad(int32_t lb, int32_t lt, int32_t rt, int32_t rb,
                                        std::vector<int32_t>& tris) {
    tris.insert(tris.end(), {lb, lt, rt, lb, rt, rb});
}

std::vector<std::shared_ptr<engine::Mesh>> RollColliderMeshGenerator::GeneratePieCollideMesh(
    float thickness, float radius, float sectorDegree, Vector3 normal) {
    std::vector<std::shared_ptr<engine::Mesh>> result;
    const float s = sectorDegree;
    // The sector loop only ends when the angle reaches its end.
    if (!(s > 0) || !std::isfinite(s)) {
        engine::Log::Error("RollColliderMeshGenerator: sector of {} degrees is not positive", s);
        return result;
    }
    // Finer steps ask for more meshes than any collider needs, and far
    // finer ones stop advancing a float angle near a full turn.
    if (s < kMinSectorDegree) {
        engine::Log::Error("RollColliderMeshGenerator: a sector of {} degrees is below the smallest, {}", s,
                           kMinSectorDegree);
        return result;
    }
    const int k = static_cast<int>(std::floor(41.666668f));
    const int sectors = static_cast<int>(std::ceil(360.0f / s));
    const int meshCount = static_cast<int>(std::ceil(static_cast<float>(sectors) / 41.0f));
    for (int i = 0; i < meshCount; ++i) {
        float start = static_cast<float>(k) * s * static_cast<float>(i);
        float end =
            std::min(360.0f, static_cast<float>(k) * s + static_cast<float>(k) * s * static_cast<float>(i));
        result.push_back(GenerateSubSectorMeshInPieShape(start, end, s, thickness, radius, normal));
    }
    return result;
}

std::shared_ptr<engine::Mesh> RollColliderMeshGenerator::GenerateSubSectorMeshInPieShape(
    float start, float end, float s, float thickness, float radius, Vector3 n) {
    if (!(s > 0) || !std::isfinite(s) || !std::isfinite(start) || !std::isfinite(end)) {
        engine::Log::Error("RollColliderMeshGenerator: sector of {} degrees is not positive", s);
        return nullptr;
    }
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    auto mesh = std::make_shared<engine::Mesh>();
    float a = start - s;
    int step = 0;
    while (a < end) {
        float next = std::min(a + s, end);
        // Far from zero a tiny step no longer changes the angle.
        if (!(next > a)) {
            engine::Log::Error(
                "RollColliderMeshGenerator: a sector of {} degrees stops advancing at {} degrees", s, a);
            return nullptr;
        }
        a = next;
        Vector3 dir = engine::Euler(n * a) * engine::vec3::up;
        Vector3 p0 = n * (thickness * 0.5f);     // centre of the front face
        Vector3 p1 = p0 + dir * radius;          // rim, front
        Vector3 p2 = p1 - n * thickness;         // rim, back
        Vector3 p3 = (-n) * (thickness * 0.5f);  // centre of the back face
        vertices.insert(vertices.end(), {p0, p1, p2, p3});
        if (step > 0) {
            auto c0 = static_cast<int32_t>(vertices.size() - 4);
            int32_t c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3;
            int32_t p0i = c0 - 4, p1i = c1 - 4, p2i = c2 - 4, p3i = c3 - 4;
            AddQuad(p0i, p1i, c1, c0, triangles);  // front face
            AddQuad(c2, c1, p1i, p2i, triangles);  // rim
            AddQuad(c3, c2, p2i, p3i, triangles);  // back face
        }
        ++step;
        // Past the limit the mesh is refused anyway: stop instead of walking a huge range.
        if (triangles.size() >= 768) break;
    }
    if (triangles.size() < 768) {
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangles);
        return mesh;
    }
    engine::Log::Error("生成卷碰撞mesh出错,三角形个数超过了255. start degree: {}. end degree: {}.", start,
                       end);
    return nullptr;
}

}  // namespace game
