// Shared checks for the roll tests: winding against vertex normals.
#pragma once

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <string>

namespace curlwood::test {

/// Every triangle's (b - a) x (c - a) points the way of its three vertex
/// normals (front face = the normals' side): the cosine between them is at
/// least `minCos`. Degenerate triangles are skipped.
inline ::testing::AssertionResult WindingMatchesNormals(const engine::Mesh& mesh, float minCos) {
    auto v = mesh.Vertices();
    auto n = mesh.Normals();
    auto t = mesh.Triangles();
    if (n.size() != v.size()) return ::testing::AssertionFailure() << "normals and vertices differ in count";
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        engine::Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        engine::Vector3 face = glm::cross(b - a, c - a);
        float len = glm::length(face);
        if (len < 1e-9f) continue;
        face /= len;
        for (int k = 0; k < 3; ++k) {
            float cosine = glm::dot(face, n[t[i + k]]);
            if (cosine < minCos)
                return ::testing::AssertionFailure()
                       << mesh.Name() << ": triangle " << i / 3 << " faces away from vertex " << t[i + k]
                       << "'s normal (cos " << cosine << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace curlwood::test
