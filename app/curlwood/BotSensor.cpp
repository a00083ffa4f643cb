// The autoplay bot's eyes: see BotSensor.h.
#include "app/curlwood/BotSensor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/data/RollGenerateSetting.h"
#include "game/data/ShovelSetting.h"
#include "game/entities/EntityComponentID.h"
#include "game/level/BlockWall.h"
#include "game/level/BreakableBlock.h"
#include "game/level/CoinBonusBox.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInvincible.h"
#include "game/shovel/ShovelMovement.h"
#include "game/shovel/ShovelPare.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"

#include <algorithm>
#include <cmath>

namespace curlwood {

namespace {

using engine::Vector3;

/// Behind the pare point, what still matters: a block's zone reaches back
/// past it by the block sphere.
constexpr float kSightBehind = 4.0f;

// Copies the five growth numbers into a plain RollGrowth, so BotPlayer can ask how far a roll must
// run to reach a radius without touching the game's setting object.
RollGrowth GrowthOf(const game::RollGenerateSetting& s) {
    RollGrowth g;
    g.radiusIncreasePerRound = s.RadiusIncreasePerRound();
    g.radiusIncreaseValueIncreasePerRound = s.RadiusIncreaseValueIncreasePerRound();
    g.thicknessIncreasePerRound = s.ThicknessIncreasePerRound();
    g.minThickness = s.MinThickness();
    g.maxThickness = s.MaxThickness();
    return g;
}

/// World z range of a collider: a box's eight corners, else its object's position.
void ZRange(const engine::Collider& collider, float& nearZ, float& farZ) {
    const engine::Transform* t = collider.gameObject()->transform();
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        Vector3 half = box->Size() * 0.5f;
        // One walk up the hierarchy for all eight corners.
        const engine::Matrix4x4 m = t->LocalToWorldMatrix();
        nearZ = std::numeric_limits<float>::infinity();
        farZ = -nearZ;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 local =
                box->Center() + Vector3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                        (corner & 4) ? half.z : -half.z);
            float z = (m * engine::Vector4(local, 1.0f)).z;
            nearZ = std::min(nearZ, z);
            farZ = std::max(farZ, z);
        }
        return;
    }
    nearZ = farZ = t->Position().z;
}

}  // namespace

void BotSensor::Read(const game::ShovelEntity* shovel, BotView& view) {
    view = BotView{};
    if (!shovel || !shovel->Available() || !shovel->CachedTransform()) return;
    const Vector3 at = shovel->CachedTransform()->Position();
    const game::ShovelSetting& setting = *shovel->ShovelSetting();
    view.shovel = true;
    view.z = at.z;
    view.blockCheckRadius = setting.BlockOnStickCheckRadius();
    view.wallCheckDistance = setting.ForwardBlockCheckDistance();
    auto* movement = shovel->GetComponent<game::ShovelMovement>(game::EntityComponentID::ShovelMovement);
    view.broken = shovel->ContainComponent(game::EntityComponentID::ShovelBroken);
    view.moveSpeed = movement ? movement->MoveSpeed() : setting.MoveSpeed();
    if (auto* invincible =
            shovel->GetComponent<game::ShovelInvincible>(game::EntityComponentID::ShovelInvincible))
        view.invincibleLeft = std::max(invincible->InvincibleCountDownTimer(), 0.0f);

    bool growthKnown = false;
    if (auto* pare = shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare)) {
        view.canPare = true;
        view.paring = pare->Paring();
        game::RollMeshGenerator* roll = pare->CurrentRollMeshGenerator();
        if (roll && roll->GenerateSetting()) {
            view.rollGrowing = true;
            view.rollIsEnd = roll->GenerateSetting()->IsEndRoll();
            view.rollRadius = roll->CurrentOuterRadius();
            if (!view.rollIsEnd) {
                view.growth = GrowthOf(*roll->GenerateSetting());
                growthKnown = true;
            }
        }
    }

    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics) return;
    using engine::LayerMask;
    namespace L = engine::Layers;
    const uint32_t mask = LayerMask(L::WallBreakChecker) | LayerMask(L::BlockOnStick) |
                          LayerMask(L::BonusBox) | LayerMask(L::Stick);
    // The box round the sight's sphere, by bounds alone: the z ranges below
    // measure what matters, and a shape test of every stick piece in sight
    // each frame cost more than the rest of the bot.
    const float radius = (sightAhead + kSightBehind) * 0.5f;
    const Vector3 centre(at.x, at.y, at.z + (sightAhead - kSightBehind) * 0.5f);
    int n = physics->OverlapBoundsNonAlloc(centre - Vector3(radius), centre + Vector3(radius), found_.data(),
                                           static_cast<int>(found_.size()), mask,
                                           engine::QueryTriggerInteraction::Collide);
    const float behind = at.z - kSightBehind;
    float endNear = std::numeric_limits<float>::infinity(), endFar = 0;
    float normalStickNear = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = found_[static_cast<size_t>(i)];
        if (!c || !c->gameObject()) continue;
        engine::GameObject* go = c->gameObject();
        float nearZ, farZ;
        ZRange(*c, nearZ, farZ);
        if (farZ < behind) continue;
        switch (go->Layer()) {
            case L::WallBreakChecker: {
                Obstacle o;
                o.kind = ObstacleKind::Wall;
                o.nearZ = nearZ;
                o.farZ = farZ;
                if (auto* wall = go->GetComponent<game::BlockWall>()) {
                    o.breakable = true;
                    o.minRadius = wall->breakableRollMinRadius;
                    o.minVelocity = wall->breakableRollMinVelocity;
                }
                view.AddObstacle(o);
                break;
            }
            case L::BlockOnStick: {
                Obstacle o;
                o.kind = ObstacleKind::Block;
                o.nearZ = nearZ;
                o.farZ = farZ;
                if (auto* block = go->GetComponent<game::BreakableBlock>()) {
                    o.breakable = true;
                    o.minRadius = block->breakableRollMinRadius;
                    o.minVelocity = block->breakableRollMinVelocity;
                }
                view.AddObstacle(o);
                break;
            }
            case L::BonusBox: {
                auto* box = go->GetComponent<game::CoinBonusBox>();
                if (box && !box->isDeActive && nearZ > at.z &&
                    (!view.bonusBoxAhead || nearZ < view.bonusBoxZ)) {
                    view.bonusBoxAhead = true;
                    view.bonusBoxZ = nearZ;
                }
                break;
            }
            case L::Stick: {
                auto* part = go->GetComponent<game::StickCollidePart>();
                game::StickPattern* pattern = part ? part->OwnerPattern() : nullptr;
                if (!pattern || !pattern->RollGenerateSetting()) break;
                const game::RollGenerateSetting& s = *pattern->RollGenerateSetting();
                if (s.IsEndRoll()) {
                    if (nearZ < endNear) {
                        endNear = nearZ;
                        endFar = farZ;
                    }
                } else if (!growthKnown && farZ > at.z && nearZ < normalStickNear) {
                    // The stick under or nearest ahead of the blade makes the next roll.
                    normalStickNear = nearZ;
                    view.growth = GrowthOf(s);
                }
                break;
            }
            default:
                break;
        }
    }
    if (std::isfinite(endNear)) {
        view.endStickAhead = true;
        view.endStickNearZ = endNear;
        view.endStickFarZ = endFar;
    }
}

}  // namespace curlwood
