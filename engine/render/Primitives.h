// Builders for simple meshes, used by the demo and by templates. Faces wind
// clockwise seen from outside; normals point out; uvs run 0..1 per face.
#pragma once

#include "engine/render/Mesh.h"

namespace engine::primitives {

/// Axis-aligned box centred on the origin.
Mesh Box(Vector3 size = {1, 1, 1});
/// UV sphere; `segments` around (>= 3), `rings` top to bottom (>= 2).
Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Cylinder along y, centred on the origin, capped.
Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// Plane in xz facing +y, centred on the origin.
Mesh Plane(Vector2 size = {10, 10});
/// Quad in xy facing -z (towards a camera looking along +z).
Mesh Quad(Vector2 size = {1, 1});

}  // namespace engine::primitives
