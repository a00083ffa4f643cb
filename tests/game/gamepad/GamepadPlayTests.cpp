// The game played with a gamepad: SDL's virtual joystick stands in for the
// pad, so its buttons travel the real way in (SDL's game controller events,
// the window's poll, the finger mapping, the touch area) and the shovel pares
// and throws as it does for a mouse or a finger.
#include "engine/app/Application.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FingerMapping.h"
#include "engine/platform/Input.h"
#include "engine/host/Window.h"
#include "game/core/Framework.h"
#include "game/data/DataFolder.h"
#include "game/flow/StartupScene.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using curlwood::test::AssetFolder;
using curlwood::test::RecordingListener;

class GamepadPlayTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        // The test's window is hidden, so it never has the focus that SDL
        // otherwise waits for before it hands pad events on.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        engine::Application::ResetForTests();
        engine::Input::Reset();
        EngineFixture::SetUp();
        std::string error;
        window = engine::Window::Open(*engine, engine::WindowOptions{"test", 270, 480, false, false, true}, &error);
        if (!window) GTEST_SKIP() << "no window here: " << error;
        // The blade's rays find the stick through the physics world.
        engine->AddModule<engine::PhysicsWorld>();
        game::DataFolder::Set(data.Root());
        game::StartupOptions options;
        options.services = true;  // into the throw-away data folder
        options.ads.autoClose = true;
        options.configureProcedures = game::ConfigureGameProcedures;
        game::BuildStartupScene(options);
        game::Framework::CacheComponents();
        events = std::make_unique<RecordingListener>();
        ASSERT_TRUE(StepUntil([&] { return events->Count("OnGameReady") > 0; })) << "the game never got ready";
        Plug();
        // The first press starts the run, as a tap does; the presses after it pare.
        for (int tries = 0; tries < 30 && events->Count("OnGameStarted") == 0; ++tries) {
            Button(SDL_CONTROLLER_BUTTON_A, true);
            StepFrames(3);
            Button(SDL_CONTROLLER_BUTTON_A, false);
            StepFrames(3);
        }
        ASSERT_GT(events->Count("OnGameStarted"), 0) << "a pad press never started the run";
        StepFrames(10);
        // The starting press pares at once too: the tests count from here.
        events = std::make_unique<RecordingListener>();
    }
    void TearDown() override {
        Unplug();
        events.reset();
        EngineFixture::TearDown();
        game::DataFolder::Set({});
        engine::Input::Reset();
        engine::Application::ResetForTests();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    }

    // A pad with every button and axis SDL's standard mapping knows.
    void Plug() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index)) << "the virtual pad has no game controller mapping";
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        // A virtual axis starts in the middle of its travel; a trigger at rest is at one end.
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        StepFrames(2);  // the window hears it arrive and opens it
    }
    void Unplug() {
        if (!pad) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(pad)) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(pad);
        pad = nullptr;
    }
    void Button(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0), 0) << SDL_GetError();
    }
    // `pulled` from 0 (rest) to 1; SDL's mapping reads a trigger's whole raw travel as 0..1.
    void Trigger(SDL_GameControllerAxis axis, float pulled) {
        auto raw = static_cast<Sint16>(-32768 + static_cast<int>(pulled * 65535));
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, axis, raw), 0) << SDL_GetError();
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            StepFrames(1);
        }
        return done();
    }
    int Started() const { return events->Count("OnRollStartGenerate"); }
    int Thrown() const { return events->Count("OnRollGenerated"); }

    AssetFolder data;
    engine::Window* window = nullptr;
    SDL_Joystick* pad = nullptr;
    std::unique_ptr<RecordingListener> events;
};

TEST_F(GamepadPlayTest, AFaceButtonOrATriggerParesWhileHeldAndThrowsOnRelease) {
    struct Press {
        const char* what;
        std::function<void(bool)> hold;
    };
    const Press presses[] = {
        {"A", [this](bool down) { Button(SDL_CONTROLLER_BUTTON_A, down); }},
        {"Y", [this](bool down) { Button(SDL_CONTROLLER_BUTTON_Y, down); }},
        {"right trigger", [this](bool down) { Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 1.0f : 0.0f); }},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        const int started = Started(), thrown = Thrown();
        p.hold(true);
        ASSERT_TRUE(StepUntil([&] { return Started() > started; }, 120)) << "holding it pares";
        StepFrames(30);
        EXPECT_EQ(Thrown(), thrown) << "still held: the roll keeps growing";
        EXPECT_EQ(engine::Input::TouchCount(), 1);
        p.hold(false);
        EXPECT_TRUE(StepUntil([&] { return Thrown() > thrown; }, 30)) << "letting go throws";
        StepFrames(20);
    }
}

TEST_F(GamepadPlayTest, ATriggerRestingHalfWayIsNoFingerAndHalfBackIsStillHeld) {
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.4f);  // short of the press point
    StepFrames(10);
    EXPECT_EQ(engine::Input::TouchCount(), 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.9f);
    ASSERT_TRUE(StepUntil([&] { return Started() > 0; }, 120));
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.4f);  // eased off, short of the release point
    StepFrames(20);
    EXPECT_EQ(Thrown(), 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.1f);
    EXPECT_TRUE(StepUntil([&] { return Thrown() > 0; }, 30));
}

TEST_F(GamepadPlayTest, TwoButtonsAreTwoFingersAndTheRollFliesWhenBothAreUp) {
    Button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(StepUntil([&] { return Started() > 0; }, 120));
    Button(SDL_CONTROLLER_BUTTON_X, true);
    StepFrames(10);
    EXPECT_EQ(engine::Input::TouchCount(), 2) << "two buttons, two fingers";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    StepFrames(20);
    EXPECT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(Thrown(), 0) << "the other finger still holds the blade down";
    Button(SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_TRUE(StepUntil([&] { return Thrown() > 0; }, 30));
    EXPECT_EQ(engine::Input::TouchCount(), 0);
}

TEST_F(GamepadPlayTest, UnpluggingThePadLiftsItsFingerAndAPadPluggedInLaterPlays) {
    Button(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(StepUntil([&] { return Started() > 0; }, 120));
    Unplug();
    EXPECT_TRUE(StepUntil([&] { return Thrown() > 0; }, 30)) << "the held finger is lifted and the roll thrown";
    EXPECT_EQ(engine::Input::TouchCount(), 0);
    StepFrames(20);
    Plug();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(StepUntil([&] { return Started() > 1; }, 120)) << "a pad plugged in mid-run plays";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(StepUntil([&] { return Thrown() > 1; }, 30));
}

}  // namespace
