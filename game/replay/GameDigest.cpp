/*
 * Turns the game state into text and hashes it, so that two states can be compared by a short
 * string. Canonical writes the totals, the shovel and then each live object, with Pose and
 * Quantised rounding the floats so that tiny differences mostly vanish. Hex runs that text through
 * Fnv1a64. Objects are written in the engine's own order, so the same objects in another order
 * give another digest.
 */
#include "game/replay/GameDigest.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtility.h"
#include "game/core/SystemEntry.h"
#include "game/core/SystemID.h"
#include "game/rules/ScoreSystem.h"
#include "game/shovel/ShovelEntity.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {

// A float as a whole number of `steps`; what cannot be one (NaN, a body
// fallen to infinity) gets a word, so it still counts and never overflows.
void Quantised(std::string& out, float v, float steps) {
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? " nan" : (v > 0 ? " inf" : " -inf");
        return;
    }
    // Widened to double so the product cannot overflow a float. At 1000 steps, 1.2344 becomes
    // 1234.
    double q = std::round(static_cast<double>(v) * steps);
    if (q == 0) q = 0;  // -0 and 0 are one value
    // Keeps the cast below within the range of long long, where a larger value would be undefined
    // behaviour.
    if (std::fabs(q) > 1e15) {
        out += q > 0 ? " huge" : " -huge";
        return;
    }
    out += fmt::format(" {}", static_cast<long long>(q));
}

// `t` must not be null. Positions keep three decimals, rotation and scale four.
void Pose(std::string& out, const engine::Transform* t) {
    engine::Vector3 p = t->Position();
    engine::Quaternion r = t->Rotation();
    // q and -q are the same rotation.
    if (r.w < 0) r = -r;
    engine::Vector3 s = t->LocalScale();
    for (float v : {p.x, p.y, p.z}) Quantised(out, v, 1000);
    for (float v : {r.x, r.y, r.z, r.w}) Quantised(out, v, 10000);
    for (float v : {s.x, s.y, s.z}) Quantised(out, v, 10000);
}

}  // namespace

// `skip` leaves out every object whose root it is, so pass a root object; a child matches nothing.
// The totals and the shovel line are written regardless.
std::string GameDigest::Canonical(const engine::GameObject* skip) {
    std::string out;
    int score = 0;
    if (auto* s = SystemEntry::GetSystem<ScoreSystem>(SystemID::ScoreSystem)) score = s->TotalScore();
    out += fmt::format("level {}\nscore {}\ncoins {}\nbest {}\n", CommonUtility::CurrentLevel(), score,
                       CommonUtility::CoinCount(), CommonUtility::BestScore());
    out += "shovel";
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (shovel && shovel->CachedTransform())
        Pose(out, shovel->CachedTransform());
    else
        out += " none";
    out += '\n';
    engine::Engine* engine = engine::Engine::Instance();
    if (!engine) return out;
    for (const auto& owned : engine->Objects()) {
        engine::GameObject* go = owned.get();
        // An object already marked for destruction is left out, so the text does not depend on
        // when it is actually freed.
        if (go->IsDestroying()) continue;
        if (skip && go->transform()->Root()->gameObject() == skip) continue;
        out += go->Name();
        out += go->ActiveInHierarchy() ? " on" : " off";
        Pose(out, go->transform());
        out += '\n';
    }
    return out;
}

// The xor comes before the multiply, as FNV-1a requires, and the product wraps modulo 2^64 by
// design. Reading bytes as unsigned char keeps values above 127 from being sign-extended.
uint64_t GameDigest::Fnv1a64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string GameDigest::Hex(const engine::GameObject* skip) {
    // Padded with zeros to 16 digits, so every digest has the same length: 0xab ends in "ab" after
    // fourteen zeros.
    return fmt::format("{:016x}", Fnv1a64(Canonical(skip)));
}

}  // namespace game
