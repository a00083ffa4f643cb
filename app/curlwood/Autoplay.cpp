#include "app/curlwood/Autoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/shovel/ShovelEntity.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelPassedForm.h"
#include "game/ui/RetryForm.h"
#include "game/ui/UIUtility.h"

#include <cstdio>

namespace curlwood {

namespace {

constexpr int kFinger = 0;
/// Longer than any press takes to reach the blade.
constexpr float kUnseenPressSeconds = 0.5f;

// Low in the middle of the screen: the control form's touch area, clear of
// the HUD's buttons along the top.
engine::Vector2 TouchAreaPoint() {
    engine::Vector2 screen = engine::Canvas::ScreenSize();
    return {screen.x * 0.5f, screen.y * 0.3f};
}

bool ScreenCentre(engine::GameObject* go, engine::Vector2& out) {
    if (!go || !go->ActiveInHierarchy()) return false;
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Rect r = rect->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    out = r.Center();
    return true;
}

}  // namespace

void Autoplay::Start() {
    if (auto* ev = game::Framework::Event(); ev && !gameReadySubscription_)
        gameReadySubscription_ = ev->Subscribe<&Autoplay::OnGameReady>(this);
}

void Autoplay::OnDestroy() {
    gameReadySubscription_.Reset();
}

void Autoplay::OnGameReady(void*, const game::OnGameReadyEventArgs&) {
    ready_ = true;
    // A finger still down from the last run (on a form or the mask) is lifted first.
    Press(false);
    clock_ = 0;
    readyClock_ = 0;
}

bool Autoplay::BlockNear() const {
    game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!shovel || !shovel->CachedTransform() || !physics) return false;
    const uint32_t mask = engine::LayerMask(engine::Layers::BlockOnStick);
    // A little above the pare point, where the blocks stand on the stick.
    engine::Vector3 origin = shovel->CachedTransform()->Position() + engine::Vector3(0, 0.3f, 0);
    if (physics->Raycast(origin, engine::vec3::forward, blockLookAhead, mask,
                         engine::QueryTriggerInteraction::Collide))
        return true;
    // The ray misses a block it starts inside: look around the shovel too.
    engine::Collider* around[1];
    float reach = shovel->ShovelSetting()->BlockOnStickCheckRadius() + 0.5f;
    return physics->OverlapSphereNonAlloc(origin, reach, around, 1, mask,
                                          engine::QueryTriggerInteraction::Collide) > 0;
}

bool Autoplay::WallAhead(float distance) const {
    game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!shovel || !shovel->CachedTransform() || !physics) return false;
    engine::Vector3 origin = shovel->CachedTransform()->Position() + engine::Vector3(0, 0.3f, 0);
    return physics->Raycast(origin, engine::vec3::forward, distance,
                            engine::LayerMask(engine::Layers::WallBreakChecker),
                            engine::QueryTriggerInteraction::Collide);
}

void Autoplay::Press(bool down) {
    if (down == down_) return;
    down_ = down;
    clock_ = 0;
    engine::EventSystem::FeedPointer(kFinger, down ? engine::PointerPhase::Down : engine::PointerPhase::Up,
                                     TouchAreaPoint());
}

engine::GameObject* Autoplay::ResultButton() const {
    using game::FormType;
    if (auto* passed = game::UIUtility::GetForm<game::LevelPassedForm>(FormType::LevelPassedForm))
        return passed->nextButton ? passed->nextButton->gameObject() : nullptr;
    if (auto* retry = game::UIUtility::GetForm<game::RetryForm>(FormType::RetryForm)) {
        // A button counts once it is on screen: the form hides the one it does
        // not offer by shrinking it to nothing, not by switching it off.
        engine::Vector2 at;
        auto shown = [&at](engine::Button* b) { return b && ScreenCentre(b->gameObject(), at); };
        // The advertisement only when asked for; otherwise the run starts over at the same level.
        if (reviveWithAd && shown(retry->reviveButton)) return retry->reviveButton->gameObject();
        if (shown(retry->restartButton)) return retry->restartButton->gameObject();
        return retry->noThanksText ? retry->noThanksText->gameObject() : nullptr;
    }
    return nullptr;
}

bool Autoplay::Tap(engine::GameObject* button) {
    if (tapping_) {
        // The release over the same object is what makes it a click.
        engine::EventSystem::FeedPointer(kFinger, engine::PointerPhase::Up, tapPoint_);
        tapping_ = false;
        return false;
    }
    if (!ScreenCentre(button, tapPoint_)) return false;
    engine::EventSystem::FeedPointer(kFinger, engine::PointerPhase::Down, tapPoint_);
    tapping_ = true;
    return true;
}

void Autoplay::Update() {
    if (!game::Framework::Event()) return;
    float dt = engine::Time::DeltaTime();

    // A result form: lift, read it a moment, tap its button.
    if (tapping_) {
        Tap(nullptr);
        return;
    }
    if (engine::GameObject* button = ResultButton()) {
        Press(false);
        rollWasGrowing_ = false;
        // The form's own clock: it may freeze the game's time, so real seconds count here.
        formClock_ += engine::Time::UnscaledDeltaTime();
        if (formClock_ >= readSeconds && Tap(button)) formClock_ = 0;
        return;
    }
    formClock_ = 0;

    // The test procedure counts as started from the first moment and has no
    // OnGameReady: its shovel's arrival is the signal.
    if (!ready_ && game::CommonUtility::IsGameStarted() && game::CommonUtility::GetCurrentShovelEntity()) {
        ready_ = true;
        Press(false);
        clock_ = 0;
        readyClock_ = 0;
    }
    if (!ready_) return;
    clock_ += dt;
    readyClock_ += dt;
    long long framesLeft = lastFrame - static_cast<long long>(engine::Time::FrameCount());
    if (lastFrame > 0 && static_cast<double>(framesLeft) * dt < 0.5) {
        Press(false);
        return;
    }
    if (kind == AutoplayKind::Rhythm || breakShovel)
        UpdateRhythm(dt);
    else
        UpdateWin(dt);
}

void Autoplay::UpdateRhythm(float) {
    if (!breakShovel && BlockNear()) {
        Press(false);  // pass over it with the blade up
        return;
    }
    if (!breakShovel && WallAhead(wallLookAhead)) {
        Press(false);  // throw the roll now, so it smashes the wall before the shovel gets there
        return;
    }
    if (!down_ && clock_ >= liftSeconds)
        Press(true);
    else if (down_ && clock_ >= holdSeconds && !breakShovel && !WallAhead(wallRunUp))
        Press(false);  // but a roll meant for a wall keeps growing until the throw
}

void Autoplay::UpdateWin(float dt) {
    // The touch area takes touches only once the loading overlays are gone.
    if (readyClock_ < liftSeconds && !down_) return;
    sensor_.Read(game::CommonUtility::GetCurrentShovelEntity(), view_);
    // A press the game never saw (something above the touch area took it)
    // is lifted, to be pressed again.
    unseenPress_ = down_ && view_.canPare && !view_.paring ? unseenPress_ + dt : 0;
    if (unseenPress_ > kUnseenPressSeconds) {
        Press(false);
        unseenPress_ = 0;
        return;
    }
    BotDecision decision = player.Decide(view_, dt, down_);
    if (trace) {
        // A roll that was growing and is not any more has been thrown, or lost with a break.
        if (rollWasGrowing_ && !view_.rollGrowing)
            std::printf("bot %llu z=%.2f %s %s radius=%.2f\n",
                        static_cast<unsigned long long>(engine::Time::FrameCount()), view_.z,
                        view_.broken ? "lose" : "throw", lastRollEnd_ ? "end-roll" : "roll", lastRollRadius_);
        if (decision.down != lastDown_ || decision.reason != lastReason_)
            std::printf("bot %llu z=%.2f %s %s radius=%.2f\n",
                        static_cast<unsigned long long>(engine::Time::FrameCount()), view_.z,
                        decision.down ? "down" : "up", BotReasonName(decision.reason), view_.rollRadius);
    }
    lastDown_ = decision.down;
    lastReason_ = decision.reason;
    rollWasGrowing_ = view_.rollGrowing;
    lastRollRadius_ = view_.rollRadius;
    lastRollEnd_ = view_.rollIsEnd;
    Press(decision.down);
}

}  // namespace curlwood
