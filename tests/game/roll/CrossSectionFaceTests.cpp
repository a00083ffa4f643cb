/*
 * Checks how a cross-section face turns four corner positions into eight vertex records, two per
 * corner, each with the normal of one surface that meets there. UpdateVerticesPosition does the
 * filling, and NormalizeOrZero decides when an edge is too short to give a direction. The tests
 * build a face on the stack, place it and read its public records back, so they need no engine
 * running.
 */
#include "game/roll/CrossSectionFace.h"

#include <gtest/gtest.h>

using engine::Vector3;
using game::CrossSectionFace;
using game::VertexInfo;

namespace {

struct Records {
    VertexInfo* v;
    Vector3 position;
    Vector3 normal;
};

}  // namespace

TEST(CrossSectionFace, PlacesEachRecordWithItsSurfaceNormal) {
    CrossSectionFace f;
    Vector3 bl(0.5f, 2, 0), br(-0.5f, 2, 0), tl(0.5f, 2.3f, 0), tr(-0.5f, 2.3f, 0);
    f.UpdateVerticesPosition(bl, br, tl, tr);
    const Vector3 up(0, 1, 0), left(1, 0, 0);
    // Each corner is listed twice, once for the top or bottom surface and once for the side,
    // because the two share a position but need different normals. Left is +x here, so bl and tl
    // have the larger x.
    Records rs[] = {
        {&f.bottomLeftDownVertexInfo, bl, -up},      // inside surface
        {&f.bottomLeftLeftVertexInfo, bl, left},     // left side
        {&f.bottomRightDownVertexInfo, br, -up},     // inside surface
        {&f.bottomRightRightVertexInfo, br, -left},  // right side
        {&f.topLeftUpVertexInfo, tl, up},            // outside surface
        {&f.topLeftLeftVertexInfo, tl, left},        // left side
        {&f.topRightUpVertexInfo, tr, up},           // outside surface
        {&f.topRightRightVertexInfo, tr, -left},     // right side
    };
    for (auto& r : rs) {
        EXPECT_EQ(r.v->position, r.position);
        EXPECT_TRUE(engine::Approximately(r.v->normal, r.normal)) << r.v->normal.x << "," << r.v->normal.y;
        EXPECT_FALSE(r.v->index.has_value());
    }
    EXPECT_EQ(f.BottomLeftPosition(), bl);
    EXPECT_EQ(f.BottomRightPosition(), br);
    EXPECT_EQ(f.TopLeftPosition(), tl);
    EXPECT_EQ(f.TopRightPosition(), tr);
    EXPECT_EQ(f.DistanceToOriginAlongRoll(), 0.0f);
}

TEST(CrossSectionFace, DegenerateEdgesGiveZeroNormals) {
    struct Case {
        const char* name;
        Vector3 bl, br, tl, tr;
        bool zeroThickness, zeroWidth;
    } cases[] = {
        // no thickness: inside and outside records get zero, sides keep +-x
        {"flat", {0.5f, 1, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}, true, false},
        // no width: side records get zero, top and bottom keep +-y
        {"thin", {0, 1, 0}, {0, 1, 0}, {0, 1.2f, 0}, {0, 1.2f, 0}, false, true},
        // below the 0.00001 cut-off counts as none
        {"tiny", {0, 1, 0}, {0, 1, 0}, {0, 1.000005f, 0}, {0, 1.000005f, 0}, true, true},
    };
    for (auto& c : cases) {
        CrossSectionFace f;
        f.UpdateVerticesPosition(c.bl, c.br, c.tl, c.tr);
        Vector3 up = c.zeroThickness ? Vector3(0) : Vector3(0, 1, 0);
        Vector3 left = c.zeroWidth ? Vector3(0) : Vector3(1, 0, 0);
        EXPECT_EQ(f.topLeftUpVertexInfo.normal, up) << c.name;
        // With zero thickness `-up` is negative zero, which still compares equal to zero.
        EXPECT_EQ(f.bottomRightDownVertexInfo.normal, -up) << c.name;
        EXPECT_EQ(f.topLeftLeftVertexInfo.normal, left) << c.name;
        EXPECT_EQ(f.bottomRightRightVertexInfo.normal, -left) << c.name;
    }
}

TEST(CrossSectionFace, ANormalIsZeroUpToAHundredThousandthAndUnitPastIt) {
    struct Case {
        float length;
        bool unit;
    } cases[] = {{0, false}, {0.000005f, false}, {0.00001f, false}, {0.000011f, true}, {0.0001f, true}, {3, true}};
    // The cut-off itself still gives zero: a length of 0.00001 has no direction, while 0.000011
    // gives the full axis. One of the three axes is negative, to show that the sign is kept.
    for (const Case& c : cases) {
        for (Vector3 axis : {Vector3(1, 0, 0), Vector3(0, -1, 0), Vector3(0, 0, 1)}) {
            Vector3 n = CrossSectionFace::NormalizeOrZero(axis * c.length);
            EXPECT_EQ(n, c.unit ? axis : Vector3(0)) << c.length;
        }
    }
}

TEST(CrossSectionFace, ReplacingClearsIndicesAndKeepsUvs) {
    CrossSectionFace f;
    // Old values are planted first; on an untouched face a missing index would not show that the
    // update cleared it.
    f.topLeftUpVertexInfo.index = 7;
    f.bottomRightRightVertexInfo.index = 3;
    f.topLeftUpVertexInfo.uv = {0, 4.5f};
    f.UpdateVerticesPosition({0.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0});
    EXPECT_FALSE(f.topLeftUpVertexInfo.index);
    EXPECT_FALSE(f.bottomRightRightVertexInfo.index);
    EXPECT_EQ(f.topLeftUpVertexInfo.uv, engine::Vector2(0, 4.5f));
}
