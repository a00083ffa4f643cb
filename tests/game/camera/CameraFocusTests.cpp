// The camera's focus behaviours and its shake: the root follows the shovel
// at the offset while only the child camera shakes; the end phase backs
// away along the offset (no distance = plain follow, no duration = all the
// way at once); the roll follow keeps its captured offset at ground height.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/event/EventComponent.h"
#include "game/camera/CameraEntity.h"
#include "game/camera/CameraFocusRoll.h"
#include "game/camera/CameraFocusShovelWhenEnd.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntityUtility.h"
#include "game/roll/Roll.h"
#include "tween/Tweens.h"
#include "tests/support/Near.h"
#include "tests/support/TestSceneWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using engine::Vector3;

const Vector3 kOffset{0, 6, -8};

class CameraFocusTest : public curlwood::test::TestSceneFixture {
protected:
    void SetUp() override {
        TestSceneFixture::SetUp();
        ASSERT_TRUE(StepUntilShovel());
        camera = CommonUtility::GetCurrentCameraEntity();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->CameraTransform(), camera->CachedTransform());
    }
    Vector3 Root() const { return camera->CachedTransform()->Position(); }
    Vector3 ShovelPos() const { return Shovel()->CachedTransform()->Position(); }
    /// The camera's forward points from the root at `target`.
    void ExpectAimedAt(Vector3 target) const {
        Vector3 want = engine::Normalized(target - Root());
        Vector3 have = camera->CameraTransform()->Forward();
        EXPECT_NEAR(engine::Distance(want, have), 0, 1e-4);
    }
    /// Swaps the run's follow for `component`.
    template <typename T, typename... Args>
    T* Focus(Args&&... args) {
        camera->RemoveComponent(EntityComponentID::CameraFocusShovel);
        T* c = camera->AddComponent<T>(std::forward<Args>(args)...);
        StepFrames(1);  // attached at the end of this frame, placing from the next
        return c;
    }
    CameraEntity* camera = nullptr;
};

TEST_F(CameraFocusTest, TheRootFollowsTheShovelExactlyWhileOnlyTheCameraShakes) {
    SetShovelZ(37.5f);
    StepFrames(1);
    EXPECT_EQ(Root(), ShovelPos() + kOffset);
    ExpectAimedAt(ShovelPos());

    Vector3 rest = camera->CameraTransform()->LocalPosition();
    Framework::Event()->Fire(nullptr, OnShovelBrokenEventArgs::Create(Shovel()));
    bool shook = false;
    for (int i = 0; i < 12; ++i) {  // 0.2 s into the 0.3 s shake
        SetShovelZ(40.0f + i);
        StepFrames(1);
        EXPECT_EQ(Root(), ShovelPos() + kOffset) << i;
        shook = shook || engine::Distance(camera->CameraTransform()->LocalPosition(), rest) > 1e-3f;
    }
    EXPECT_TRUE(shook);
    StepSeconds(0.3f);
    EXPECT_EQ(camera->CameraTransform()->LocalPosition(), rest);  // back in place

    // A second break during a shake does not leave the camera off its place.
    Framework::Event()->Fire(nullptr, OnShovelBrokenEventArgs::Create(Shovel()));
    StepFrames(6);
    Framework::Event()->Fire(nullptr, OnShovelBrokenEventArgs::Create(Shovel()));
    StepSeconds(0.5f);
    EXPECT_EQ(camera->CameraTransform()->LocalPosition(), rest);
}

TEST_F(CameraFocusTest, AHiddenCameraNoLongerShakes) {
    engine::Transform* lens = camera->CameraTransform();
    EntityUtility::HideEntity(camera->Entity());
    StepFrames(1);
    Framework::Event()->Fire(nullptr, OnShovelBrokenEventArgs::Create(Shovel()));
    StepFrames(2);
    EXPECT_FALSE(tween::Tweens::IsTweening(lens));
}

TEST_F(CameraFocusTest, TheEndPhaseBacksAwayAlongTheOffset) {
    struct Case {
        const char* what;
        float distance, duration;
        float seconds;   // stepped after the first placing frame
        float fraction;  // of the distance expected by then
    };
    const Case cases[] = {
        {"no distance: a plain follow", 0, 1, 0.5f - curlwood::test::kStep, 0.5f},
        {"no duration: all the way from the first frame", 6, 0, 0, 1},
        {"halfway through the duration", 6, 1, 0.5f - curlwood::test::kStep, 0.5f},
        {"after the duration it stays all the way back", 6, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto setting = std::make_shared<CameraSetting>();
        setting->cameraToFocusOffset = kOffset;
        setting->cameraPullAwayDistanceWhenEnd = c.distance;
        setting->cameraPullAwayDurationWhenEnd = c.duration;
        camera->RemoveComponent(EntityComponentID::CameraFocusShovelWhenEnd);
        auto* end = Focus<CameraFocusShovelWhenEnd>(camera->CachedTransform(), camera->CameraTransform(), setting);
        if (c.seconds > 0) StepFrames(static_cast<int>(c.seconds / curlwood::test::kStep + 0.5f));
        SetShovelZ(ShovelPos().z + 3);  // the shovel moves on: the pull-away rides on the follow
        StepFrames(1);
        float t = c.duration > 0 ? std::min(1.0f, end->Timer() / c.duration) : 1.0f;
        EXPECT_NEAR(t, c.fraction, 0.02f);
        Vector3 want = ShovelPos() + kOffset + engine::Normalized(kOffset) * (c.distance * t);
        EXPECT_TRUE(curlwood::test::Near(Root(), want, 1e-4f));
        ExpectAimedAt(ShovelPos());
    }
}

TEST_F(CameraFocusTest, TheRollFollowKeepsItsOffsetAtGroundHeight) {
    SetShovelZ(20);
    StepFrames(1);
    Vector3 offset = Root() - ShovelPos();
    engine::GameObject* go = engine::GameObject::Create("Thrown roll");
    go->transform()->SetPosition({1, 3, 24});
    Roll* roll = go->AddComponent<Roll>();
    auto* follow = Focus<CameraFocusRoll>(camera->CachedTransform(), camera->CameraTransform(), roll);
    EXPECT_EQ(follow->Offset(), offset);

    for (float y : {0.5f, 4.0f, 1.5f}) {  // bouncing does not move the camera up and down
        go->transform()->SetPosition({1, y, 30});
        // Whatever turned the lens last frame, this one looks at the roll's ground point.
        camera->CameraTransform()->SetRotation(engine::LookRotation(engine::vec3::right, engine::vec3::up));
        StepFrames(1);
        EXPECT_EQ(Root(), Vector3(1, 0, 30) + offset);
        ExpectAimedAt({1, 0, 30});
    }
    engine::Object::Destroy(go);
    StepFrames(2);
    EXPECT_EQ(Root(), Vector3(1, 0, 30) + offset);  // a gone roll leaves the camera where it is
}

}  // namespace
