/*
 * Runs advertisements as a chain of deferred steps. Start subscribes to the service and
 * initialises it, the initialised notification queues the first loads, and a show raises the touch
 * block, starts a watchdog and stores the caller's callback before it calls the service. From
 * there either a closing notification stops the watchdog and completes the show after a delay, or
 * the watchdog completes it. Both ends clear the stored callback, so whichever comes later finds
 * nothing to call. Deferred lambdas hold the component through a weak Ref and test it before use.
 */
#include "game/services/AdvertisementComponent.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/core/BaseComponent.h"
#include "game/core/Framework.h"
#include "game/services/ReportEventUtility.h"
#include "game/ui/UIUtility.h"
#include "sdk/ads/AdMediation.h"
#include "tween/Tweens.h"

#include <algorithm>

namespace game {

using engine::Application;
using engine::NextFrame;
using engine::WaitForSeconds;
using engine::WaitUntil;

bool AdvertisementComponent::DesktopEditorMode() {
    auto* base = Framework::Base();
    return base && base->EditorResourceMode();
}

void AdvertisementComponent::Start() {
    StartRoutine(StartUp());
}

engine::Routine AdvertisementComponent::StartUp() {
    sdk::AdMediation* service = sdk::AdMediation::Instance();
    if (!service) {
        engine::Log::Warning("Advertisement: no ad-mediation service; no advertisement will be shown");
        co_return;
    }
    // 1. The handlers, before the service can send anything.
    Subscribe(*service);
    // 2. Key and initialisation.
    service->SetSdkKey(key);
    // The first loads hang on the initialised notification, so this call has to follow Subscribe;
    // a notification sent from inside it would otherwise be missed and no load queued.
    service->Initialise();
    // 3.
    co_await NextFrame();
}

void AdvertisementComponent::Subscribe(sdk::AdMediation& service) {
    // The service may outlive this component (tests, shutdown): hold it weakly.
    engine::Ref<AdvertisementComponent> self(this);
    // Turns a handler without parameters into a listener that accepts whatever arguments a
    // notification carries and ignores them, so one adapter fits signals of different signatures.
    auto on = [self](void (AdvertisementComponent::*handler)()) {
        return [self, handler](auto&&...) {
            if (AdvertisementComponent* c = self.Get()) (c->*handler)();
        };
    };
    sdk::AdMediationNotifications& n = service.Notifications();
    n.initialised.AddListener([self](const sdk::SdkConfiguration&) {
        if (AdvertisementComponent* c = self.Get()) {
            c->TryLoadRewardAd();
            c->TryLoadInterstitialAd();
        }
    });
    n.bannerLoaded.AddListener(on(&AdvertisementComponent::OnBannerAdLoaded));
    n.bannerLoadFailed.AddListener(on(&AdvertisementComponent::OnBannerAdLoadFailed));
    n.interstitialLoaded.AddListener(on(&AdvertisementComponent::OnInterstitialLoaded));
    n.interstitialLoadFailed.AddListener(on(&AdvertisementComponent::OnInterstitialLoadFailed));
    n.interstitialFailedToDisplay.AddListener(on(&AdvertisementComponent::OnInterstitialAdFailedToDisplay));
    n.interstitialHidden.AddListener(on(&AdvertisementComponent::OnInterstitialClose));
    n.rewardedLoaded.AddListener(on(&AdvertisementComponent::OnRewardedAdLoaded));
    n.rewardedLoadFailed.AddListener(on(&AdvertisementComponent::OnRewardedAdLoadFailed));
    n.rewardedFailedToDisplay.AddListener(on(&AdvertisementComponent::OnRewardedAdFailedToDisplay));
    n.rewardedDisplayed.AddListener(on(&AdvertisementComponent::OnRewardedAdDisplayed));
    n.rewardedClicked.AddListener(on(&AdvertisementComponent::OnRewardedAdClicked));
    n.rewardedHidden.AddListener(on(&AdvertisementComponent::OnRewardedAdDismissed));
    n.rewardedReceivedReward.AddListener(on(&AdvertisementComponent::OnRewardedAdReceivedReward));
}

// ---- loading ----------------------------------------------------------------

void AdvertisementComponent::TryLoadInterstitialAd() {
    // Dropping the pending sequence leaves at most one delayed interstitial load. Triggers at 0 s
    // and 1.5 s therefore give a single load at 3.5 s, not loads at 2 s and 3.5 s.
    if (interstitialAdLoadSequence.IsActive()) interstitialAdLoadSequence.Kill(false);
    interstitialAdLoadSequence = {};
    engine::Ref<AdvertisementComponent> self(this);
    interstitialAdLoadSequence = tween::Tweens::NewSequence();
    interstitialAdLoadSequence.AppendInterval(kLoadRetryDelay)
        .AppendCallback([self] {
            // Component and service are both looked up when the delay has run out, since either
            // may have gone in the meantime.
            AdvertisementComponent* c = self.Get();
            sdk::AdMediation* service = sdk::AdMediation::Instance();
            if (c && service) service->LoadInterstitial(c->interstitialKey);
        })
        .SetLink(this);
}

void AdvertisementComponent::TryLoadRewardAd() {
    if (rewardAdLoadSequence.IsActive()) rewardAdLoadSequence.Kill(false);
    rewardAdLoadSequence = {};
    engine::Ref<AdvertisementComponent> self(this);
    rewardAdLoadSequence = tween::Tweens::NewSequence();
    rewardAdLoadSequence.AppendInterval(kLoadRetryDelay)
        .AppendCallback([self] {
            AdvertisementComponent* c = self.Get();
            sdk::AdMediation* service = sdk::AdMediation::Instance();
            if (c && service) service->LoadRewarded(c->rewardAdKey);
        })
        .SetLink(this);
}

// Asks at once and leaves a load already queued by TryLoadInterstitialAd in place.
void AdvertisementComponent::LoadInterstitial() {
    if (sdk::AdMediation* service = sdk::AdMediation::Instance()) service->LoadInterstitial(interstitialKey);
}

// ---- showing ----------------------------------------------------------------

void AdvertisementComponent::EnableBlockMask(bool isEnable) {
    UIUtility::EnableUIBlock(isEnable);
}

void AdvertisementComponent::TryShowInterstitial(std::function<void()> onAdClosed) {
    // In editor mode the callback runs inside this call, before it returns, with no touch block,
    // report or watchdog.
    if (DesktopEditorMode()) {
        if (onAdClosed) onAdClosed();
        return;
    }
    EnableBlockMask(true);
    ReportEventUtility::ReportPlayInterstitialAd();
    engine::Ref<AdvertisementComponent> self(this);
    // The watchdog starts before the service is asked to show: a hidden notification arriving
    // during that call must find it running in order to stop it. Started afterwards, it would
    // report an error for a show that had already ended.
    TryRecoverIfAdvertisementMiddlewareError([self, onAdClosed] {
        if (AdvertisementComponent* c = self.Get()) {
            c->EnableBlockMask(false);
            // A hidden notification that comes after the rescue then finds no callback, so the
            // caller is not answered a second time.
            c->onInterstitialClosed = nullptr;
        }
        if (onAdClosed) onAdClosed();
    });
    onInterstitialClosed = onAdClosed;
    // No readiness check: with nothing loaded the failure to display asks
    // for a load and the watchdog ends the show.
    if (sdk::AdMediation* service = sdk::AdMediation::Instance()) service->ShowInterstitial(interstitialKey);
}

bool AdvertisementComponent::CanShowRewardAd() const {
    if (DesktopEditorMode()) return true;
    sdk::AdMediation* service = sdk::AdMediation::Instance();
    return service && service->IsRewardedReady(rewardAdKey);
}

void AdvertisementComponent::ShowRewardAd(std::function<void(bool)> onComplete) {
    if (DesktopEditorMode()) {
        // Counts as ready and watched.
        if (onComplete) onComplete(true);
        return;
    }
    // Leaves before the block goes up and before a watchdog starts, so there is nothing to undo.
    if (!CanShowRewardAd()) {
        onRewardAdPlayComplete = nullptr;
        return;
    }
    EnableBlockMask(true);
    engine::Ref<AdvertisementComponent> self(this);
    // Same order as for interstitials: watchdog, stored callback, then the show. A rescue answers
    // false, because no reward has been reported by then.
    TryRecoverIfAdvertisementMiddlewareError([self, onComplete] {
        if (AdvertisementComponent* c = self.Get()) {
            c->EnableBlockMask(false);
            c->onRewardAdPlayComplete = nullptr;
        }
        if (onComplete) onComplete(false);
    });
    onRewardAdPlayComplete = onComplete;
    if (sdk::AdMediation* service = sdk::AdMediation::Instance()) service->ShowRewarded(rewardAdKey);
}

// ---- notifications ----------------------------------------------------------

void AdvertisementComponent::OnBannerAdLoaded() {}
void AdvertisementComponent::OnBannerAdLoadFailed() {}
void AdvertisementComponent::OnInterstitialLoaded() {}
// A failed load queues the next one, so loading repeats with the same 2 s pause for as long as it
// fails; there is no limit and no growing delay.
void AdvertisementComponent::OnInterstitialLoadFailed() {
    TryLoadInterstitialAd();
}
// Only queues a load. The watchdog keeps running and is what lifts the block and calls the caller
// back.
void AdvertisementComponent::OnInterstitialAdFailedToDisplay() {
    TryLoadInterstitialAd();
}
// Nothing to record here: CanShowRewardAd asks the service for readiness each time.
void AdvertisementComponent::OnRewardedAdLoaded() {}
void AdvertisementComponent::OnRewardedAdLoadFailed() {
    TryLoadRewardAd();
}
void AdvertisementComponent::OnRewardedAdFailedToDisplay() {
    TryLoadRewardAd();
}
// Displayed, clicked and the end of the show each restart the 2 s wait, so when they come close
// together only the last one leads to a load.
void AdvertisementComponent::OnRewardedAdDisplayed() {
    TryLoadRewardAd();
}
void AdvertisementComponent::OnRewardedAdClicked() {
    TryLoadRewardAd();
}

// The close is reported and the next load queued at once, while the caller's callback waits for
// the focus. The watchdog is stopped before that wait, or it could expire during it and complete
// the show as an error.
void AdvertisementComponent::OnInterstitialClose() {
    ReportEventUtility::ReportCloseInterstitialAd();
    TryLoadInterstitialAd();
    StopTryRecoverAdvertisementError();
    engine::Ref<AdvertisementComponent> self(this);
    ExecuteAdvertisementCallback(
        [self] {
            AdvertisementComponent* c = self.Get();
            if (!c) return;
            // Lifted before the callback runs: a next show started in there raises the block
            // again, and lifting it afterwards would undo that.
            c->EnableBlockMask(false);
            // Taken out first: the callback may start the next show.
            std::function<void()> callback = std::move(c->onInterstitialClosed);
            c->onInterstitialClosed = nullptr;
            if (callback) callback();
        },
        kCallbackDelay);
}

// Shared end of a rewarded show, reached once for the reward and once for the hidden notification.
// With the focus held, a reward at 0 s and hidden at 1 s give onComplete(true) at about 0.5 s; the
// second run at about 1.5 s finds the stored callback empty.
void AdvertisementComponent::EndRewardedShow(bool rewarded) {
    TryLoadRewardAd();
    StopTryRecoverAdvertisementError();
    engine::Ref<AdvertisementComponent> self(this);
    // Whichever of reward and hidden runs first decides; the other only lifts the block.
    ExecuteAdvertisementCallback(
        [self, rewarded] {
            AdvertisementComponent* c = self.Get();
            if (!c) return;
            c->EnableBlockMask(false);
            std::function<void(bool)> callback = std::move(c->onRewardAdPlayComplete);
            // A moved-from std::function is in an unspecified state, so this reset is what
            // guarantees that the other notification sees an empty callback.
            c->onRewardAdPlayComplete = nullptr;
            if (callback) callback(rewarded);
        },
        kCallbackDelay);
}

void AdvertisementComponent::OnRewardedAdReceivedReward() {
    EndRewardedShow(true);
}
void AdvertisementComponent::OnRewardedAdDismissed() {
    EndRewardedShow(false);
}

// ---- staged routines --------------------------------------------------------

void AdvertisementComponent::ExecuteAdvertisementCallback(std::function<void()> fun, float delay) {
    StartRoutine(RunAfterFocus(std::move(fun), delay));
}

// `fun` is taken by value so that the coroutine frame owns it; a reference would dangle once
// ExecuteAdvertisementCallback has returned. The focus is checked only before the delay, so losing
// it again during the delay does not restart the wait.
engine::Routine AdvertisementComponent::RunAfterFocus(std::function<void()> fun, float delay) {
    if (!Application::IsFocused()) {
        auto focused = [] { return Application::IsFocused(); };
        co_await WaitUntil(focused);
    }
    co_await WaitForSeconds(delay);
    if (fun) fun();
}

// Stops the previous watchdog first, so that the single handle refers to the one that is running.
void AdvertisementComponent::TryRecoverIfAdvertisementMiddlewareError(std::function<void()> recoverCallback) {
    StopTryRecoverAdvertisementError();
    recoverAdErrorRoutine = StartRoutine(Watchdog(std::move(recoverCallback)));
}

void AdvertisementComponent::StopTryRecoverAdvertisementError() {
    if (recoverAdErrorRoutine) StopRoutine(recoverAdErrorRoutine);
    recoverAdErrorRoutine = {};
}

// Has two ways to give up. While the focus is never lost, the capped frame times are added up
// until they pass 2 s; once it is lost, the timer no longer matters and a fixed 2 s wait begins
// when the focus returns. StopTryRecoverAdvertisementError ends it from outside in either phase.
engine::Routine AdvertisementComponent::Watchdog(std::function<void()> recoverCallback) {
    float timer = 0;
    for (;;) {
        // A long frame counts for at most half a second.
        timer += std::min(kRecoverMaxFrameTime, engine::Time::DeltaTime());
        if (Application::IsFocused()) {
            // The comparison is strict: with frames of 0.5 s or longer the timer reads 2.0 after
            // the fourth and goes on, and the fifth brings it to 2.5 and ends the wait.
            if (timer > kRecoverDelay) {
                engine::Log::Error("{}", kTooSlowMessage);
                break;
            }
            co_await NextFrame();
            continue;
        }
        // The advertisement took the screen: it has 2 s after the focus comes back to report.
        auto focused = [] { return Application::IsFocused(); };
        co_await WaitUntil(focused);
        co_await WaitForSeconds(kRecoverDelay);
        engine::Log::Error("{}", kNoCallbackMessage);
        break;
    }
    // This routine is ending: a new show started by the callback must not stop it.
    recoverAdErrorRoutine = {};
    if (recoverCallback) recoverCallback();
}

}  // namespace game
