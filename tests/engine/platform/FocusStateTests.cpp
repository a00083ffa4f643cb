/*
 * Drives FocusState directly and checks which behaviours hear of a change, and in what order. The
 * setters compare with the stored state, so only a real change sends a notice. That state is
 * static, so the fixture resets it around each test.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/platform/FocusState.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Recorder : Behaviour {
    std::vector<std::string> notices;
    void OnApplicationFocus(bool f) override { notices.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { notices.push_back(p ? "pause" : "resume"); }
};

class FocusStateTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        FocusState::Reset();
    }
    void TearDown() override {
        FocusState::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(FocusStateTest, ChangesReachActiveBehavioursOnce) {
    auto* active = GameObject::Create("a")->AddComponent<Recorder>();
    auto* disabled = GameObject::Create("b")->AddComponent<Recorder>();
    // Two ways of being switched off are covered: a disabled component, and an enabled one on an
    // inactive object.
    disabled->SetEnabled(false);
    auto* inactive = GameObject::Create("c")->AddComponent<Recorder>();
    inactive->gameObject()->SetActive(false);
    StepFrames(1);

    FocusState::SetFocus(false);
    FocusState::SetFocus(false);  // no change, no notice
    FocusState::SetPaused(true);
    FocusState::SetPaused(false);
    FocusState::SetFocus(true);
    // Five calls give four notices, since the second loss of focus changes nothing. They arrive
    // during the calls, with no frame stepped in between.
    EXPECT_EQ(active->notices, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(disabled->notices.empty());
    EXPECT_TRUE(inactive->notices.empty());
    EXPECT_TRUE(FocusState::HasFocus());
    EXPECT_FALSE(FocusState::IsPaused());
}

TEST(DeviceTest, VibrationIsCountedWithoutAMotor) {
    // The count is shared by the whole process, so it starts from zero here and is cleared
    // afterwards.
    Device::ResetVibrationCount();
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Device::VibrationCount(), 2);
    Device::ResetVibrationCount();
}

}  // namespace
