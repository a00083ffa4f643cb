#include "app/curlwood/ThrowAudit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/CommonUtility.h"
#include "game/data/RollGenerateSetting.h"
#include "game/data/ShovelSetting.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/entities/EntityComponentID.h"
#include "game/roll/Roll.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelPare.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"

#include <cmath>
#include <cstdio>

namespace curlwood {

namespace {

/// What lies under a roll: none (off the stick, or flying), a plain stick or the end stick.
enum class Under { None, Stick, EndStick };

Under StickUnder(engine::PhysicsWorld& world, engine::Vector3 p, float radius) {
    engine::RaycastHit hit;
    if (!world.Raycast(p, {0, -1, 0}, hit, radius + 0.4f, engine::LayerMask(engine::Layers::Stick),
                       engine::QueryTriggerInteraction::Collide))
        return Under::None;
    auto* part = hit.collider && hit.collider->gameObject()
                     ? hit.collider->gameObject()->GetComponent<game::StickCollidePart>()
                     : nullptr;
    game::StickPattern* pattern = part ? part->OwnerPattern() : nullptr;
    if (pattern && pattern->RollGenerateSetting() && pattern->RollGenerateSetting()->IsEndRoll())
        return Under::EndStick;
    return Under::Stick;
}

}  // namespace

void ThrowAudit::Render() {
    engine::Engine* engine = engine::Engine::Instance();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity();
    if (!engine || !world || !shovel || !shovel->Available() || !shovel->CachedTransform()) {
        seen_.clear();
        growing_.Reset();
        return;
    }
    const engine::Vector3 blade = shovel->CachedTransform()->Position();
    const uint64_t frame = engine->FrameCount();

    // A new roll starting under the blade: what lies at rest just ahead is in its way.
    const game::RollMeshGenerator* growing = nullptr;
    if (auto* pare = shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare))
        growing = pare->CurrentRollMeshGenerator();
    // The growing roll sits ahead of the blade, its axis half its radius ahead
    // (the blade's tilt): its front is about one and a half radii ahead.
    const float growingFront = growing ? 1.5f * growing->CurrentOuterRadius() : 0.0f;
    const float shovelSpeed = shovel->ShovelSetting() ? shovel->ShovelSetting()->MoveSpeed() : 5.0f;
    // By handle: a builder freed and the next made may share an address.
    const bool rollStarted = growing && growing != growing_.Get();
    growing_ = growing;
    const bool endRollGrowing =
        growing && growing->GenerateSetting() && growing->GenerateSetting()->IsEndRoll();

    roots_.clear();
    engine->GetRootObjects(roots_);
    // Forget rolls that are gone, so a new one in a reused object starts afresh.
    for (auto it = seen_.begin(); it != seen_.end();) {
        bool present = false;
        for (engine::GameObject* go : roots_) present = present || go == it->first;
        it = present && it->first->ActiveInHierarchy() && !it->first->IsDestroying() ? std::next(it)
                                                                                      : seen_.erase(it);
    }
    for (engine::GameObject* go : roots_) {
        if (!go->ActiveInHierarchy() || go->IsDestroying() || go->Layer() != engine::Layers::NormalRoll) continue;
        game::Roll* roll = go->GetComponent<game::Roll>();
        engine::Rigidbody* body = roll ? roll->Rigidbody() : nullptr;
        if (!body) continue;
        auto [entry, added] = seen_.try_emplace(go);
        Seen& s = entry->second;
        if (added) {
            s.frame = frame;
            ++thrown_;
        }
        const engine::Vector3 p = go->transform()->Position();
        const engine::Vector3 v = body->Velocity();
        const float r = roll->radius;
        const float nearGap = p.z - r - blade.z;  // blade to the roll's near side
        if (nearGap > 1.0f) s.wentAhead = true;
        const bool onStickLine = std::fabs(p.x) < 1.2f && p.y > -0.5f;
        // Back within the blade's reach, moving towards the shovel.
        if (!s.cameBack && s.wentAhead && onStickLine && v.z < -1.0f && nearGap < 1.0f && p.z + r > blade.z - 0.5f) {
            s.cameBack = true;
            ++cameBack_;
            engine::Log::Info("Throw audit: a roll (radius {:.2f}) came back to the blade at frame {}, z={:.1f} "
                              "(shovel at z={:.1f}, moving {:.1f} along z)",
                              r, frame, p.z, blade.z, v.z);
        }
        // Overtaken: lying or crawling where the growing roll reaches it, or
        // hopping off too late, still lower than the growing roll's top.
        if (growing && !s.overtaken && s.wentAhead && onStickLine && v.z < shovelSpeed && p.z + r > blade.z &&
            nearGap < growingFront && p.y - r < blade.y + 1.9f * growingFront / 1.5f) {
            // Under it, or under where it hops: which stick it was on.
            const Under under = StickUnder(*world, p, r + 3.0f);
            s.overtaken = true;
            ++overtaken_;
            overtakenOnEnd_ += under == Under::EndStick;
            engine::Log::Info("Throw audit: a roll (radius {:.2f}, moving {:.1f} along z) was run into by the "
                              "growing roll {}at frame {}, z={:.1f}",
                              r, v.z, under == Under::EndStick ? "on the end stick " : "", frame, p.z);
        }
        // On the end stick's line ahead of the growing end roll for more than a
        // moment, not hopping off: seen in front of it, crawling until they
        // meet or running on to lie before the bonus boxes.
        const bool onEndAhead = endRollGrowing && !s.aheadOfEndRoll && onStickLine && v.y < 1.0f &&
                                   p.z + r > blade.z && StickUnder(*world, p, r) == Under::EndStick;
        if (!onEndAhead) s.aheadSince = 0;
        else if (s.aheadSince == 0) s.aheadSince = frame;
        if (onEndAhead && frame - s.aheadSince >= kAheadOfEndRollFrames) {
            s.aheadOfEndRoll = true;
            ++aheadOfEndRoll_;
            engine::Log::Info("Throw audit: a roll (radius {:.2f}, moving {:.1f} along z) stayed on the end stick "
                              "{:.1f} ahead of the growing end roll at frame {}, z={:.1f}",
                              r, v.z, nearGap, frame, p.z);
        }
        if (rollStarted && !s.restingAhead && engine::Magnitude(v) < 0.3f && p.z + r > blade.z &&
            nearGap < kAheadGap) {
            const Under under = StickUnder(*world, p, r);
            if (under != Under::None) {
                s.restingAhead = true;
                ++restingAhead_;
                restingAheadOnEnd_ += under == Under::EndStick;
                engine::Log::Info("Throw audit: a roll (radius {:.2f}) lay at rest on the {} {:.1f} ahead of the "
                                  "blade when the next roll started, frame {}, z={:.1f}",
                                  r, under == Under::EndStick ? "end stick" : "stick", nearGap, frame, p.z);
            }
        }
    }
}

void ThrowAudit::Shutdown() {
    Report();
}

void ThrowAudit::Report() {
    if (reported_) return;
    reported_ = true;
    std::printf("throw audit: %d thrown, %d came back to the blade, %d at rest ahead of it (%d on the end stick), "
                "%d run into by the growing roll (%d on the end stick), %d stayed on the end stick ahead of the "
                "growing end roll\n",
                thrown_, cameBack_, restingAhead_, restingAheadOnEnd_, overtaken_, overtakenOnEnd_, aheadOfEndRoll_);
    std::fflush(stdout);
}

}  // namespace curlwood
