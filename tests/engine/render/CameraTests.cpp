/*
 * Checks how a camera turns world points into viewport and screen points and back, how it builds
 * rays from them, and which camera counts as the main one. The tests get their cameras from one
 * fixture helper that gives them a 1080 x 1920 target, so the viewport centre (0.5, 0.5) is pixel
 * (540, 960). Where the expected value would be hard to work out by hand, a mapping is checked
 * against its inverse instead.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class CameraTest : public curlwood::test::EngineFixture {
protected:
    Camera* MakeCamera(Vector3 pos, Quaternion rot) {
        auto* go = GameObject::Create("Camera");
        go->transform()->SetPositionAndRotation(pos, rot);
        auto* cam = go->AddComponent<Camera>();
        cam->SetTargetSize(1080, 1920);
        return cam;
    }
};

TEST_F(CameraTest, PointAheadProjectsToTheViewportCentre) {
    struct Case {
        Vector3 position;
        Quaternion rotation;
    } cases[] = {
        {{0, 0, 0}, IdentityRotation()},                // looking along +z
        {{3, 5, -2}, LookRotation(Vector3(0, -1, 2))},  // a game-like camera looking down the level
        {{-1, 2, 7}, Euler(20, 135, 0)},                // turned around
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.position, c.rotation);
        Vector3 ahead = c.position + cam->transform()->Forward() * 12.0f;
        Vector3 v = cam->WorldToViewportPoint(ahead);
        EXPECT_NEAR(v.x, 0.5f, 1e-5f);
        EXPECT_NEAR(v.y, 0.5f, 1e-5f);
        EXPECT_NEAR(v.z, 12.0f, 1e-4f) << "z is the distance along forward";
        Vector3 s = cam->WorldToScreenPoint(ahead);
        EXPECT_NEAR(s.x, 540.0f, 1e-2f);
        EXPECT_NEAR(s.y, 960.0f, 1e-2f);
        // Removes this case's camera before the next one is made, so the cases do not pile up in
        // one world.
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, EdgesOfTheViewMapToZeroAndOne) {
    Camera* cam = MakeCamera({0, 0, 0}, IdentityRotation());
    cam->fieldOfView = 90;  // tan(45) = 1: at distance d the top edge is at height d
    // Width over height is 0.5625, so at depth 10 the right edge lies at x = 5.625 while the top
    // edge lies at y = 10.
    float aspect = 1080.0f / 1920.0f;
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 10, 10}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToViewportPoint({0, -10, 10}).y, 0.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToViewportPoint({10 * aspect, 0, 10}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToViewportPoint({-10 * aspect, 0, 10}).x, 0.0f, 1e-5f);
    // +x is to the right on screen (left-handed, no mirror).
    EXPECT_GT(cam->WorldToViewportPoint({1, 0, 10}).x, 0.5f);
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -5}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ViewportAndWorldRoundTrip) {
    Camera* cam = MakeCamera({1, 4, -6}, Euler(25, -30, 5));
    const Vector3 points[] = {{0.5f, 0.5f, 3}, {0, 0, 1}, {1, 1, 50}, {0.2f, 0.9f, 7.5f}};
    for (Vector3 vp : points) {
        Vector3 world = cam->ViewportToWorldPoint(vp);
        Vector3 back = cam->WorldToViewportPoint(world);
        EXPECT_TRUE(Approximately(back, vp, 1e-3f)) << vp.x << "," << vp.y << "," << vp.z;
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
    Camera* cam = MakeCamera({0, 2, 0}, Euler(10, 0, 0));
    Ray centre = cam->ScreenPointToRay({540, 960, 0});
    EXPECT_TRUE(Approximately(centre.direction, cam->transform()->Forward(), 1e-4f));
    // The dot product measures depth along forward, which is how the near plane is defined.
    EXPECT_NEAR(Dot(centre.origin - cam->transform()->Position(), cam->transform()->Forward()),
                cam->nearClipPlane, 1e-4f);

    Ray corner = cam->ViewportPointToRay({0.1f, 0.8f, 0});
    Vector3 far = corner.GetPoint(20);
    // Twenty units along a slanted ray is less than twenty in depth, so only x and y are compared.
    Vector3 v = cam->WorldToViewportPoint(far);
    EXPECT_NEAR(v.x, 0.1f, 1e-4f);
    EXPECT_NEAR(v.y, 0.8f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheLowestDepthEnabledCamera) {
    Camera* a = MakeCamera({0, 0, 0}, IdentityRotation());
    Camera* b = MakeCamera({0, 0, 0}, IdentityRotation());
    // The camera made first gets the higher depth, so picking by creation order would fail here.
    a->depth = 1;
    b->depth = -1;
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), a);
    // The other camera is still disabled, so this leaves none to choose.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
