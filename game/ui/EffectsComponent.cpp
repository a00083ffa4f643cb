/*
 * Runs the short-lived effects: sparks, flashes, flying coins, confetti, the break flash and the
 * camera shake. Game events and the static EffectsUtility calls add entries to fixed-size pools;
 * Update ages and moves them through Advance, and LateUpdate draws what is left. Bits and flyers
 * are projected to screen pixels once, when they are made, while flashes keep their world
 * position. Landed coins are reported to CoinInfoForm, which in turn asks CoinsInFlight whether to
 * hold its count back. Sizes and speeds are written for a screen 1080 pixels wide and scaled by
 * Unit.
 */
#include "game/ui/EffectsComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/event/EventComponent.h"
#include "game/camera/CameraEntity.h"
#include "game/core/CommonUtility.h"
#include "game/core/EffectsUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/shovel/ShovelEntity.h"
#include "game/ui/CoinInfoForm.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// The component that the EffectsUtility calls reach. It is null until Start runs, and those calls
// then do nothing.
EffectsComponent* EffectsComponent::instance = nullptr;

namespace {

// Pools are kept small and reserved up front: a burst beyond them drops its
// last bits rather than allocating mid-play.
constexpr size_t kMaxBits = 480;
constexpr size_t kMaxFlashes = 16;
constexpr size_t kMaxFlyers = 64;

const Color kGold(1.0f, 0.80f, 0.22f, 1.0f);
const Color kWood(0.62f, 0.40f, 0.20f, 1.0f);

// Eases from 0 to 1 with a flat start and end: 0.25 gives about 0.16, 0.5 gives 0.5. Input outside
// 0..1 is clamped.
float Smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Sprites drawn in code, white (tinted by the quad's colour) unless the
// picture needs its own colours.
std::shared_ptr<engine::Texture> MakeSprite(int kind) {
    const int n = 64;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half pixel samples each pixel at its centre, which keeps the picture
            // symmetrical: the first column gives -0.984 and the last 0.984.
            float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;  // -1..1, v down
            float r = std::sqrt(u * u + v * v);
            float a = 0, cr = 1, cg = 1, cb = 1;
            switch (kind) {
                case EffectsComponent::kGlow: {
                    float k = std::clamp(1 - r, 0.0f, 1.0f);
                    // Squaring makes the glow fall off quickly from the centre: halfway out only a
                    // quarter is left.
                    a = k * k;
                    break;
                }
                case EffectsComponent::kCoin: {
                    // A gold disc with a darker rim, an inner ring and a highlight.
                    a = std::clamp((1 - r) * n * 0.5f, 0.0f, 1.0f);
                    // Light from the upper left: the shade runs from 1 there, through 0.875 at the
                    // centre, to 0.75 at the lower right.
                    float shade = 1.0f - 0.25f * std::clamp((u + v) * 0.5f + 0.5f, 0.0f, 1.0f);
                    cr = 1.0f * shade, cg = 0.80f * shade, cb = 0.22f * shade;
                    if (r > 0.82f) cr *= 0.78f, cg *= 0.70f, cb *= 0.6f;
                    if (std::fabs(r - 0.55f) < 0.05f) cr *= 0.85f, cg *= 0.78f, cb *= 0.7f;
                    float hx = u + 0.35f, hy = v + 0.35f;
                    if (hx * hx + hy * hy < 0.04f) cr = 1, cg = 0.97f, cb = 0.8f;
                    break;
                }
                case EffectsComponent::kRing: {
                    // A soft-edged ring: the shock of a smash spreading out.
                    float d = std::fabs(r - 0.8f) / 0.16f;
                    // Strongest at r = 0.8 and gone at 0.64 and 0.96, so the ring fades out before
                    // the texture's edge would cut it.
                    a = std::clamp(1 - d * d, 0.0f, 1.0f);
                    break;
                }
                case EffectsComponent::kLid: {
                    // A wooden lid: planks with dark seams and a border.
                    a = 1;
                    float grain = 0.9f + 0.1f * std::sin(u * 40 + std::sin(v * 7) * 3);
                    cr = 0.70f * grain, cg = 0.46f * grain, cb = 0.22f * grain;
                    // v + 1 runs from 0 to 2, so the remainder falls below 0.05 at the start of
                    // each half unit: four planks, each with a seam along its top.
                    bool seam = std::fabs(std::fmod(v + 1.0f, 0.5f)) < 0.05f;
                    bool border = std::fabs(u) > 0.88f || std::fabs(v) > 0.84f;
                    if (seam || border) cr *= 0.55f, cg *= 0.5f, cb *= 0.45f;
                    break;
                }
                default: a = 1; break;
            }
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(cr, 0.0f, 1.0f) * 255);
            p[1] = static_cast<uint8_t>(std::clamp(cg, 0.0f, 1.0f) * 255);
            p[2] = static_cast<uint8_t>(std::clamp(cb, 0.0f, 1.0f) * 255);
            p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
        }
    return std::make_shared<engine::Texture>(n, n, std::move(px), "effects sprite");
}

}  // namespace

const std::shared_ptr<engine::Texture>& EffectsComponent::SpriteTexture(int sprite) {
    // The argument is the index, so the order here must match the sprite numbers. Slot 0 has no
    // texture, and numbers out of range fall to the nearest end. The pictures are made once, on
    // the first call.
    static const std::shared_ptr<engine::Texture> sprites[] = {nullptr, MakeSprite(kGlow), MakeSprite(kCoin),
                                                               MakeSprite(kLid), MakeSprite(kRing)};
    return sprites[std::clamp(sprite, 0, 4)];
}

const std::shared_ptr<engine::Texture>& EffectsComponent::Vignette() {
    // Clear in the middle, solid at the edges: tinted red for the break.
    static const std::shared_ptr<engine::Texture> vignette = [] {
        const int w = 54, h = 96;
        // Every channel starts at 255 and only alpha is written below, so the picture stays white
        // and takes the tint of the quad.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
                float r = std::sqrt(u * u * 1.1f + v * v * 0.9f);
                // Clear up to r = 0.45 and solid from 1.2. The corners, at about 1.41, are solid;
                // the middle of a side, at about 1.05, reaches roughly 0.9.
                float a = Smooth01((r - 0.45f) / 0.75f);
                px[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(a * 255);
            }
        return std::make_shared<engine::Texture>(w, h, std::move(px), "effects vignette");
    }();
    return vignette;
}

// Ten pieces give 0.05 + 0.12 = 0.17; from 38 pieces on the result stays at 0.5. Negative counts
// are treated as 0.
float EffectsComponent::SmashShakeStrength(int pieces) {
    // A single block (a few pieces) nudges the view; a whole wall shakes it.
    return std::clamp(0.05f + 0.012f * static_cast<float>(std::max(pieces, 0)), 0.05f, 0.5f);
}

void EffectsComponent::Start() {
    instance = this;
    bits.reserve(kMaxBits);
    flashes.reserve(kMaxFlashes);
    flyers.reserve(kMaxFlyers);
    auto* ev = Framework::Event();
    // A filled first slot means the handlers are already subscribed; subscribing again would run
    // each of them twice per event.
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&EffectsComponent::OnShovelBroken>(this),
        ev->Subscribe<&EffectsComponent::OnLevelPassed>(this),
        ev->Subscribe<&EffectsComponent::OnGameReady>(this),
        ev->Subscribe<&EffectsComponent::OnFormClosed>(this),
    };
}

void EffectsComponent::OnDestroy() {
    subscriptions = {};
    // Cleared only if it still points here, so destroying an older component does not cut off one
    // that started later.
    if (instance == this) instance = nullptr;
    FrameworkComponent::OnDestroy();
}

float EffectsComponent::Unit() {
    Vector2 screen = engine::Canvas::ScreenSize();
    // Pixels per design unit: 1 on a screen 1080 wide, about 0.67 on one 720 wide. A width of 0
    // falls back to 1, so sizes do not collapse.
    return screen.x > 0 ? screen.x / 1080.0f : 1.0f;
}

bool EffectsComponent::ToScreen(Vector3 world, Vector2& out) const {
    CameraEntity* entity = CommonUtility::GetCurrentCameraEntity();
    engine::Camera* cam = entity ? entity->Camera() : engine::Camera::Main();
    if (!cam) return false;
    Vector3 v = cam->WorldToViewportPoint(world);
    // A point behind the camera or at its near plane has no meaningful place on screen. Callers
    // must check the result, as `out` is left untouched on failure.
    if (v.z <= cam->nearClipPlane) return false;
    Vector2 screen = engine::Canvas::ScreenSize();
    out = Vector2(v.x * screen.x, v.y * screen.y);
    return true;
}

bool EffectsComponent::CounterPoint(Vector2& out) const {
    auto* form = UIUtility::GetForm<CoinInfoForm>(FormType::CoinInfoForm);
    if (!form) return false;
    return form->CounterScreenPoint(out);
}

float EffectsComponent::ShakeAmplitude() const {
    if (shake.duration <= 0 || shake.age >= shake.duration) return 0;
    // Fades in a straight line: halfway through its duration a shake of 0.5 is down to 0.25.
    return shake.strength * (1 - shake.age / shake.duration);
}

float EffectsComponent::BreakFlashAlpha() const {
    if (breakAge < 0 || breakAge >= kBreakFlashSeconds) return 0;
    // At full strength at once, then easing out.
    float t = breakAge / kBreakFlashSeconds;
    // Squared, so half the flash time leaves a quarter of the strength.
    return (1 - t) * (1 - t);
}

void EffectsComponent::Smash(Vector3 position, int size) {
    // The strength also sets the length: 10 pieces give 0.17, and so 0.22 + 0.3 * 0.17 = 0.271
    // seconds.
    float strength = SmashShakeStrength(size);
    // A shake already stronger keeps going; a stronger one takes over.
    if (strength >= ShakeAmplitude()) shake = {strength, 0.22f + 0.3f * strength, 0};
    // Added before the projection below, because a flash needs only its world position. Its size
    // stops growing at 30 pieces, at 620.
    if (flashes.size() < kMaxFlashes)
        flashes.push_back({position, 260.0f + 12.0f * static_cast<float>(std::min(size, 30)), 0, kSmashFlashSeconds,
                           Color(1.0f, 0.95f, 0.8f, 1.0f)});
    Vector2 at;
    if (!ToScreen(position, at)) return;
    const float unit = Unit();
    // From 26 pieces on the number of sparks stays at 36.
    int sparks = std::clamp(10 + size, 10, 36);
    for (int i = 0; i < sparks && bits.size() < kMaxBits; ++i) {
        float angle = random.Range(0.0f, 6.2832f);
        float speed = random.Range(700.0f, 1700.0f) * unit;
        Bit b;
        b.position = at;
        // The vertical factor runs from -0.4 to 1.2 instead of -1 to 1, so more sparks fly up than
        // down.
        b.velocity = Vector2(std::cos(angle), std::sin(angle) * 0.8f + 0.4f) * speed;
        b.rotation = random.Range(0.0f, 360.0f);
        b.spin = random.Range(-720.0f, 720.0f);
        float s = random.Range(18.0f, 38.0f);
        b.size = Vector2(s, s * 0.6f);
        b.life = random.Range(0.35f, 0.6f);
        b.gravity = 2600;
        b.color = i % 3 ? Color(1.0f, 0.93f, 0.55f, 1.0f) : kWood;
        b.sprite = kSquare;
        bits.push_back(b);
    }
}

void EffectsComponent::CoinPicked(Vector3 position) {
    // A coin dropped here is not lost to the counter: when the last flyer lands, CoinsSettled
    // shows the full total.
    if (flyers.size() >= kMaxFlyers) return;
    Vector2 at;
    if (!ToScreen(position, at)) return;
    Flyer f;
    f.from = at;
    f.at = at;
    f.duration = kCoinFlightSeconds;
    // Shifts the middle control point of the flight curve: to either side, but always upward, so
    // each coin takes its own arc.
    f.bend = Vector2(random.Range(-160.0f, 160.0f), random.Range(120.0f, 260.0f)) * Unit();
    flyers.push_back(f);
    if (flashes.size() < kMaxFlashes) flashes.push_back({position, 160.0f, 0, 0.15f, kGold});
}

void EffectsComponent::BonusBoxOpened(Vector3 position, int coinCount) {
    Vector2 at;
    if (!ToScreen(position, at)) return;
    const float unit = Unit();
    if (flashes.size() < kMaxFlashes) flashes.push_back({position, 520.0f, 0, 0.3f, Color(1.0f, 0.9f, 0.5f, 1.0f)});
    // The lid flies off, turning.
    if (bits.size() < kMaxBits) {
        Bit lid;
        lid.position = at + Vector2(0, 40 * unit);
        lid.velocity = Vector2(random.Range(-250.0f, 250.0f), 1500.0f) * unit;
        lid.spin = random.Range(-540.0f, 540.0f);
        lid.size = Vector2(190, 70);
        lid.life = 1.1f;
        lid.gravity = 3200;
        lid.color = Color::White();
        lid.sprite = kLid;
        bits.push_back(lid);
    }
    // Coins spray out of the box, then turn and fly to the counter. A few
    // flyers stand for a full box; their values add up to what it held.
    int shown = std::clamp(coinCount, 1, 12);
    // What is still to be handed out. Each flyer takes an equal share of the rest, rounded down,
    // and the last takes what remains: 14 coins over 12 flyers give ten of 1 and two of 2. An
    // empty box still sends one flyer, worth 0.
    int left = std::max(coinCount, 0);
    for (int i = 0; i < shown && flyers.size() < kMaxFlyers; ++i) {
        Flyer f;
        f.from = at;
        f.at = at;
        // Coins leave the spray one after another: the first after 0.35 s, the twelfth after 0.79
        // s. Until then Advance moves them by their drift.
        f.delay = 0.35f + 0.04f * static_cast<float>(i);
        f.duration = kCoinFlightSeconds;
        float angle = random.Range(0.35f, 2.8f);
        f.drift = Vector2(std::cos(angle), std::sin(angle)) * random.Range(700.0f, 1200.0f) * unit;
        f.bend = Vector2(random.Range(-120.0f, 120.0f), random.Range(60.0f, 200.0f)) * unit;
        f.value = i + 1 < shown ? left / (shown - i) : left;
        left -= f.value;
        flyers.push_back(f);
    }
}

void EffectsComponent::Break(Vector3 position) {
    // The flash and the shake start before the projection, so they run even when the shovel is out
    // of view. This shake replaces any other without comparing, as 0.6 is above the 0.5 a smash
    // can reach.
    breakAge = 0;
    shake = {0.6f, 0.45f, 0};
    Vector2 at;
    if (!ToScreen(position, at)) return;
    const float unit = Unit();
    // The shovel's pieces: the steel of the blade and the wood of the handle.
    for (int i = 0; i < 18 && bits.size() < kMaxBits; ++i) {
        Bit b;
        float angle = random.Range(0.2f, 2.94f);
        b.position = at + Vector2(random.Range(-40.0f, 40.0f), random.Range(0.0f, 60.0f)) * unit;
        // Screen y points up and the angle stays between 0.2 and 2.94, just inside half a turn, so
        // every piece starts upward.
        b.velocity = Vector2(std::cos(angle), std::sin(angle)) * random.Range(700.0f, 1600.0f) * unit;
        b.rotation = random.Range(0.0f, 360.0f);
        b.spin = random.Range(-900.0f, 900.0f);
        bool steel = i % 2 == 0;
        b.size = steel ? Vector2(random.Range(30.0f, 60.0f), random.Range(18.0f, 34.0f))
                       : Vector2(random.Range(60.0f, 110.0f), random.Range(14.0f, 22.0f));
        b.life = random.Range(0.8f, 1.1f);
        b.gravity = 3000;
        b.color = steel ? Color(0.78f, 0.80f, 0.84f, 1.0f) : kWood;
        b.sprite = kSquare;
        bits.push_back(b);
    }
}

void EffectsComponent::Confetti() {
    Vector2 screen = engine::Canvas::ScreenSize();
    const float unit = Unit();
    static const Color colours[] = {{1.0f, 0.36f, 0.30f, 1}, {1.0f, 0.80f, 0.22f, 1}, {0.36f, 0.80f, 0.42f, 1},
                                    {0.32f, 0.62f, 1.0f, 1},  {0.95f, 0.50f, 0.90f, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 140 && bits.size() < kMaxBits; ++i) {
        Bit b;
        // Two bursts from the lower corners, and a fall from the top.
        if (i < 80) {
            bool left = i % 2 == 0;
            b.position = Vector2(left ? 0.0f : screen.x, screen.y * 0.35f);
            // Both ranges lean inward: from the left corner up and to the right, from the right
            // corner up and to the left.
            float angle = left ? random.Range(0.9f, 1.4f) : random.Range(1.75f, 2.25f);
            b.velocity = Vector2(std::cos(angle), std::sin(angle)) * random.Range(1800.0f, 2800.0f) * unit;
        } else {
            // Starting at different heights above the screen spreads out the moment each piece
            // comes into view.
            b.position = Vector2(random.Range(0.0f, screen.x), screen.y + random.Range(20.0f, 400.0f) * unit);
            b.velocity = Vector2(random.Range(-80.0f, 80.0f), random.Range(-300.0f, -100.0f)) * unit;
        }
        b.rotation = random.Range(0.0f, 360.0f);
        b.spin = random.Range(-400.0f, 400.0f);
        b.size = Vector2(random.Range(18.0f, 30.0f), random.Range(30.0f, 46.0f));
        b.life = kConfettiSeconds + random.Range(-0.6f, 0.4f);
        b.gravity = 900;
        // A sway above zero is also how Advance and Draw recognise paper, so it must stay positive
        // for confetti.
        b.sway = random.Range(60.0f, 160.0f);
        b.color = colours[i % 6];
        b.sprite = kSquare;
        bits.push_back(b);
    }
}

void EffectsComponent::ClearAll() {
    bits.clear();
    flashes.clear();
    // Coins still in the air land at once: the counter never misses what was won.
    if (auto* form = UIUtility::GetForm<CoinInfoForm>(FormType::CoinInfoForm))
        if (!flyers.empty()) form->CoinsSettled();
    // Emptied only after the check above, which needs to know whether coins were still flying.
    flyers.clear();
    shake = {};
    breakAge = -1;
    // With the shake just reset, this puts the camera's jitter back to zero now and not at the
    // next Update.
    ApplyShake();
}

void EffectsComponent::OnShovelBroken(void*, const OnShovelBrokenEventArgs& args) {
    ShovelEntity* shovel = args.shovelEntity.Get();
    if (!shovel) shovel = CommonUtility::GetCurrentShovelEntity();
    // The event's shovel comes first, then the current one; with neither, the break is placed at
    // the world origin.
    Vector3 at = shovel && shovel->CachedTransform() ? shovel->CachedTransform()->Position() : Vector3(0, 0, 0);
    Break(at);
}

void EffectsComponent::OnLevelPassed(void*, const OnLevelPassedEventArgs&) {
    Confetti();
}

void EffectsComponent::OnFormClosed(void*, const OnFormClosedEventArgs& e) {
    // The result is over: what still flies would fall over the advertisement or the fade.
    int closed = e.closedFormId;
    // Only the bits go. Coins in flight stay, since they still have to land on the counter.
    if (closed == FormType::LevelPassedForm || closed == FormType::RetryForm) bits.clear();
}

void EffectsComponent::OnGameReady(void*, const OnGameReadyEventArgs&) {
    ClearAll();
}

void EffectsComponent::Update() {
    Advance(engine::Time::DeltaTime());
}

void EffectsComponent::Advance(float dt) {
    // A negative step would make ages run backwards, so it counts as no time passing.
    if (dt < 0) dt = 0;
    const float unit = Unit();
    if (shake.duration > 0) {
        shake.age += dt;
        if (shake.age >= shake.duration) shake = {};
    }
    if (breakAge >= 0) {
        breakAge += dt;
        if (breakAge >= kBreakFlashSeconds) breakAge = -1;
    }
    for (Flash& f : flashes) f.age += dt;
    flashes.erase(std::remove_if(flashes.begin(), flashes.end(), [](const Flash& f) { return f.age >= f.duration; }),
                  flashes.end());
    for (Bit& b : bits) {
        b.age += dt;
        // Screen y points up, so gravity lowers the velocity. The velocity changes first and the
        // position then uses the new value.
        b.velocity.y -= b.gravity * unit * dt;
        if (b.sway > 0) {
            // Paper catches the air: it slows, and flutters from side to side.
            b.velocity *= std::max(0.0f, 1.0f - 2.2f * dt);
            // With the first pull this makes 1.15 times gravity against a drag of 2.2 per second,
            // so confetti settles at about 900 * 1.15 / 2.2 = 470 units a second. The clamp on the
            // drag above keeps a long frame from reversing the motion.
            b.velocity.y -= b.gravity * unit * dt * 0.15f;
            // The piece's rotation shifts the phase, so the papers do not all swing in step.
            b.position.x += std::sin(b.age * 6.0f + b.rotation) * b.sway * unit * dt;
        }
        b.position += b.velocity * dt;
        b.rotation += b.spin * dt;
    }
    bits.erase(std::remove_if(bits.begin(), bits.end(), [](const Bit& b) { return b.age >= b.life; }), bits.end());

    Vector2 target;
    // The counter's place on screen is a layout walk: only asked for while coins fly.
    bool haveCounter = !flyers.empty() && CounterPoint(target);
    // May be null when the form is not there; the coins then fly and vanish without being
    // reported.
    auto* form = UIUtility::GetForm<CoinInfoForm>(FormType::CoinInfoForm);
    for (Flyer& f : flyers) {
        f.age += dt;
        if (f.age < f.delay) {
            // Sprayed out of the box, slowing under its own weight.
            f.drift.y -= 2400.0f * unit * dt;
            f.drift *= std::max(0.0f, 1.0f - 3.0f * dt);
            f.at += f.drift * dt;
            // The start of the flight follows the spray, so the curve begins exactly where the
            // drift ended and the coin does not jump.
            f.from = f.at;
            continue;
        }
        // Without a counter each coin heads straight up from its own start, by more than the
        // screen's width.
        if (!haveCounter) target = f.from + Vector2(0, 2000.0f * unit);
        float t = std::clamp((f.age - f.delay) / f.duration, 0.0f, 1.0f);
        float e = t * t * (3 - 2 * t);
        // A quadratic curve built by blending twice: start to middle, middle to target, then
        // between the two. At e = 0.5 the coin is half of `bend` away from the straight line.
        // `target` is read anew each frame, so a moving counter is still hit.
        Vector2 mid = (f.from + target) * 0.5f + f.bend;
        Vector2 a = f.from + (mid - f.from) * e, b = mid + (target - mid) * e;
        f.at = a + (b - a) * e;
    }
    // Landed coins count on the counter.
    bool landed = false;
    // Uses the same test as the erase below. Both run in the same call, so a coin is reported
    // exactly once.
    for (const Flyer& f : flyers)
        if (f.age >= f.delay + f.duration) {
            landed = true;
            if (form) form->CoinLanded(f.value);
        }
    flyers.erase(std::remove_if(flyers.begin(), flyers.end(),
                                [](const Flyer& f) { return f.age >= f.delay + f.duration; }),
                 flyers.end());
    // Waits for the last coin, then closes any gap left by coins that found no room in the pool.
    if (landed && flyers.empty() && form) form->CoinsSettled();
    // Runs after the ageing above, so the camera gets this frame's amplitude.
    ApplyShake();
}

void EffectsComponent::ApplyShake() {
    CameraEntity* entity = CommonUtility::GetCurrentCameraEntity();
    engine::Camera* cam = entity ? entity->Camera() : nullptr;
    if (!cam) return;
    float a = ShakeAmplitude();
    if (a <= 0) {
        // Zero is written once, when a shake ends; afterwards the flag leaves the camera's jitter
        // alone.
        if (jittered) cam->viewJitter = Vector3(0, 0, 0);
        jittered = false;
        return;
    }
    // A new random offset each frame, within the fading amplitude on both axes.
    cam->viewJitter = Vector3(random.Range(-a, a), random.Range(-a, a), 0);
    jittered = true;
}

void EffectsComponent::LateUpdate() {
    Draw();
}

void EffectsComponent::Draw() {
    engine::Renderer* r = engine::Renderer::Active();
    if (!r) return;
    const float unit = Unit();
    const Vector2 screen = engine::Canvas::ScreenSize();
    for (const Flash& f : flashes) {
        float t = f.age / f.duration;
        float size = f.size * unit * (0.7f + 0.5f * t);
        Color c = f.color;
        // Capped at 1, the flash holds full strength for about the first fifth of its life and
        // then fades to 0.
        c.a = std::min(1.0f, 1.6f * (1 - t) * (1 - t));
        // A glow, a white-hot core, and a ring spreading from it.
        r->DrawWorldQuad(f.world, {0, 0}, {size, size}, 0, c, SpriteTexture(kGlow), false);
        r->DrawWorldQuad(f.world, {0, 0}, {size * 0.5f, size * 0.5f}, 0, Color(1, 1, 1, c.a),
                         SpriteTexture(kGlow), false);
        // The ring grows from 0.4 to 1.8 times the flash size while the glow only goes from 0.7 to
        // 1.2, so it outruns the glow.
        float ring = f.size * unit * (0.4f + 1.4f * t);
        r->DrawWorldQuad(f.world, {0, 0}, {ring, ring}, 0, Color(1, 1, 1, 0.8f * (1 - t)), SpriteTexture(kRing),
                         false);
    }
    if (float a = BreakFlashAlpha(); a > 0) {
        Vector2 centre = screen * 0.5f;
        // A red wash at once, the vignette staying a little longer.
        float wash = std::clamp(1 - breakAge / 0.25f, 0.0f, 1.0f);
        // Over the forms: the dark backdrop fading in must not swallow it.
        r->DrawScreenQuad(centre, screen, 0, Color(0.95f, 0.1f, 0.05f, 0.45f * wash), nullptr, true);
        // The root undoes the square in BreakFlashAlpha, so the vignette fades evenly over the
        // whole flash while the wash is gone after 0.25 s.
        r->DrawScreenQuad(centre, screen, 0, Color(0.85f, 0.05f, 0.02f, 0.9f * std::sqrt(a)), Vignette(), true);
    }
    for (const Bit& b : bits) {
        Color c = b.color;
        // Full strength until the last quarter second of life, then down to 0, so bits do not pop
        // out of sight.
        float fade = std::clamp((b.life - b.age) / 0.25f, 0.0f, 1.0f);
        c.a *= fade;
        // Confetti turns over as it falls: its width swings.
        float w = b.sway > 0 ? b.size.x * std::fabs(std::cos(b.age * 5.0f + b.rotation)) + 4 : b.size.x;
        // The last argument puts a bit over the forms: confetti, the lid, and everything while the
        // break flash runs.
        r->DrawScreenQuad(b.position, Vector2(w, b.size.y) * unit, b.rotation, c, SpriteTexture(b.sprite),
                          b.sway > 0 || b.sprite == kLid || breakAge >= 0);
    }
    if (auto* form = UIUtility::GetForm<CoinInfoForm>(FormType::CoinInfoForm); form && form->PunchAge() >= 0) {
        Vector2 at;
        if (form->CounterScreenPoint(at)) {
            float s = 66.0f * unit * form->PunchScale();
            // The glow follows the punch: at a scale of 1.4 its alpha is 0.6 * 0.4 * 2 = 0.48, and
            // it is gone when the scale is back at 1.
            r->DrawScreenQuad(at, {s * 1.6f, s * 1.6f}, 0, Color(1.0f, 0.9f, 0.5f, 0.6f * (form->PunchScale() - 1) * 2),
                              SpriteTexture(kGlow), true);
            r->DrawScreenQuad(at, {s, s}, 0, Color::White(), SpriteTexture(kCoin), true);
        }
    }
    for (const Flyer& f : flyers) {
        float s = 66.0f * unit;
        if (f.age >= f.delay) {
            float t = std::clamp((f.age - f.delay) / f.duration, 0.0f, 1.0f);
            // In flight the coin shrinks from 1.15 to 0.8 of its size as it nears the counter.
            s *= 1.15f - 0.35f * t;
        }
        r->DrawScreenQuad(f.at, {s, s}, 0, Color::White(), SpriteTexture(kCoin), true);
    }
}

// The static calls let game code trigger effects without holding the component; with no instance
// they do nothing.
void EffectsUtility::Smash(Vector3 position, int size) {
    if (auto* fx = EffectsComponent::Instance()) fx->Smash(position, size);
}

void EffectsUtility::CoinPicked(Vector3 position) {
    if (auto* fx = EffectsComponent::Instance()) fx->CoinPicked(position);
}

void EffectsUtility::BonusBoxOpened(Vector3 position, int coinCount) {
    if (auto* fx = EffectsComponent::Instance()) fx->BonusBoxOpened(position, coinCount);
}

int EffectsUtility::CoinsInFlight() {
    // Without a component no coin can be in the air, and the 0 makes the counter show a new total
    // at once.
    auto* fx = EffectsComponent::Instance();
    return fx ? fx->CoinsInFlight() : 0;
}

}  // namespace game
