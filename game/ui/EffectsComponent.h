// The game's payoffs on screen, as a component on the framework root:
//
//   smash        a shake of the drawn view scaled by the pieces that flew,
//                a bright flash on what broke and sparks from it
//   break        a red flash and vignette at once, a hard shake, the
//                shovel's pieces flying; the dim and the retry form follow
//                on their own clock, untouched
//   coin         a coin flies from where it was picked to the coin counter;
//                the counter shows it (and punches) when it lands
//   bonus box    the lid flies off, coins spray out of the box and then fly
//                to the counter
//   level pass   confetti
//
// Everything here is drawn in screen pixels over the scene through the
// renderer's overlay queue, with sprites drawn in code. Positions are kept in
// screen pixels (bottom-left origin) of the game's view; sizes are in canvas
// units of the 1080-wide layout and scaled when drawn. Headless runs keep the
// same state and draw nothing.
//
// Effects never touch what a replay digests: no scene objects, no tweens of
// game objects, no draws from the global random stream; the shake moves only
// the camera's drawn view (Camera::viewJitter), never its transform.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Texture;
}

namespace game {

class EffectsComponent : public framework::FrameworkComponent {
public:
    /// The component in the scene, or null.
    static EffectsComponent* Instance() { return instance; }

    struct Shake {
        float strength = 0;  ///< world units at the start
        float duration = 0;
        float age = 0;
    };
    /// A flash at a point of the world (what broke).
    struct Flash {
        engine::Vector3 world{0, 0, 0};
        float size = 0;  ///< canvas units at its widest
        float age = 0, duration = 0;
        engine::Color color;
    };
    /// A quad flying in screen pixels: sparks, shards, lids, confetti.
    struct Bit {
        engine::Vector2 position{0, 0}, velocity{0, 0};
        float rotation = 0, spin = 0;
        engine::Vector2 size{10, 10};  ///< canvas units
        float age = 0, life = 1;
        float gravity = 0;  ///< canvas units per second squared, downwards
        float sway = 0;     ///< confetti flutter, canvas units per second
        engine::Color color;
        int sprite = 0;  ///< one of the Sprite values
    };
    /// A coin on its way to the counter.
    struct Flyer {
        engine::Vector2 from{0, 0}, bend{0, 0};
        /// Seconds of spray before it turns to the counter.
        float delay = 0;
        float age = 0, duration = 0.55f;
        int value = 1;
        engine::Vector2 drift{0, 0};  ///< spray velocity while delayed, pixels per second
        engine::Vector2 at{0, 0};     ///< where it is drawn now
    };
    enum Sprite { kSquare = 0, kGlow = 1, kCoin = 2, kLid = 3, kRing = 4 };

    // Seconds and sizes the tests and the feel depend on.
    static constexpr float kSmashFlashSeconds = 0.24f;
    static constexpr float kBreakFlashSeconds = 0.7f;
    static constexpr float kCoinFlightSeconds = 0.55f;
    static constexpr float kConfettiSeconds = 3.2f;
    /// The smash shake's strength (world units) for `pieces` pieces flown.
    static float SmashShakeStrength(int pieces);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Smash(engine::Vector3 position, int size);
    void CoinPicked(engine::Vector3 position);
    void BonusBoxOpened(engine::Vector3 position, int coinCount);
    /// The shovel broke at `position`.
    void Break(engine::Vector3 position);
    void Confetti();
    /// Ends every effect at once (a new level, a restart).
    void ClearAll();

    int CoinsInFlight() const { return static_cast<int>(flyers.size()); }
    const Shake& CurrentShake() const { return shake; }
    /// The shake's strength now (falls to 0 over its duration).
    float ShakeAmplitude() const;
    /// The red of the break over the screen now, 0..1.
    float BreakFlashAlpha() const;
    const std::vector<Flash>& Flashes() const { return flashes; }
    const std::vector<Bit>& Bits() const { return bits; }
    const std::vector<Flyer>& Flyers() const { return flyers; }
    /// Where the coin counter is on screen (pixels); false when there is no counter.
    bool CounterPoint(engine::Vector2& out) const;

    /// Advances every effect by `dt` seconds (Update calls it with the scaled delta).
    void Advance(float dt);

private:
    void OnShovelBroken(void* sender, const OnShovelBrokenEventArgs& e);
    void OnLevelPassed(void* sender, const OnLevelPassedEventArgs& e);
    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);
    void OnFormClosed(void* sender, const OnFormClosedEventArgs& e);
    /// A world point in screen pixels; false when there is no camera or it is behind it.
    bool ToScreen(engine::Vector3 world, engine::Vector2& out) const;
    /// Screen pixels per canvas unit.
    static float Unit();
    void ApplyShake();
    void Draw();
    static const std::shared_ptr<engine::Texture>& SpriteTexture(int sprite);
    static const std::shared_ptr<engine::Texture>& Vignette();

    static EffectsComponent* instance;
    engine::RandomGenerator random{0x5eed};
    Shake shake;
    float breakAge = -1;  ///< seconds since the break; negative when none shows
    std::vector<Flash> flashes;
    std::vector<Bit> bits;
    std::vector<Flyer> flyers;
    std::array<framework::Subscription, 4> subscriptions;
    bool jittered = false;
};

}  // namespace game
