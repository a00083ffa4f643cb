// Culling volumes: which world boxes a camera's or a light's volume keeps.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "tests/support/TestWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace engine;

namespace {

class FrustumTest : public curlwood::test::EngineFixture {};

Bounds Box(Vector3 centre, float half) {
    return {centre, Vector3(half)};
}

// A 60 degree camera at the origin looking along +z, square target, near
// 0.3, far 100. At distance 10 the view reaches 10 tan 30 = 5.77 sideways.
TEST_F(FrustumTest, CameraVolumeKeepsWhatReachesIntoTheView) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->farClipPlane = 100;
    cam->SetTargetSize(100, 100);
    const Frustum f = Frustum::FromViewProjection(cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
    struct Case {
        const char* name;
        Bounds box;
        bool kept;
    };
    const Case cases[] = {
        {"ahead", Box({0, 0, 10}, 1), true},
        {"behind the camera", Box({0, 0, -5}, 1), false},
        {"past the far plane", Box({0, 0, 102}, 1), false},
        {"straddling the far plane", Box({0, 0, 100.5f}, 1), true},
        {"wholly left of the view", Box({-8.0f, 0, 10}, 1), false},
        {"just touching the left edge from outside", Box({-6.7f, 0, 10}, 1), true},
        {"wholly above", Box({0, 8.0f, 10}, 1), false},
        {"a big box around the camera", Box({0, 0, 0}, 50), true},
        {"straddling the near plane beside the eye", Box({0.5f, 0, 0.3f}, 0.4f), true},
        {"a NaN box is kept", {Vector3(std::nanf("")), Vector3(1)}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.kept) << c.name;

    // Turned to look along +x, the same boxes swap fates.
    cam->transform()->SetRotation(Euler(0, 90, 0));
    const Frustum turned = Frustum::FromViewProjection(cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
    EXPECT_FALSE(turned.Intersects(Box({0, 0, 10}, 1)));
    EXPECT_TRUE(turned.Intersects(Box({10, 0, 0}, 1)));
}

TEST_F(FrustumTest, OrthographicBoxKeepsOnlyItsInside) {
    // A light box 10 wide looking down -y from y = 20, 30 deep.
    Matrix4x4 view = glm::translate(
        glm::mat4_cast(glm::conjugate(LookRotation(Vector3(0, -1, 0), vec3::forward))), -Vector3(0, 20, 0));
    Matrix4x4 proj = glm::orthoLH_NO(-5.0f, 5.0f, -5.0f, 5.0f, 0.0f, 30.0f);
    const Frustum f = Frustum::FromViewProjection(proj * view);
    EXPECT_TRUE(f.Intersects(Box({0, 0, 0}, 1)));
    EXPECT_TRUE(f.Intersects(Box({4.5f, 15, -4.5f}, 1)));
    EXPECT_FALSE(f.Intersects(Box({7, 0, 0}, 1))) << "beside the box";
    EXPECT_FALSE(f.Intersects(Box({0, 22, 0}, 1))) << "above the light";
    EXPECT_FALSE(f.Intersects(Box({0, -12, 0}, 1))) << "below its reach";
    EXPECT_TRUE(Frustum().Intersects(Box({1e6f, 0, 0}, 1))) << "the default volume keeps everything";
}

}  // namespace
