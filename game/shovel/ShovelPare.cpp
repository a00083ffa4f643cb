#include "game/shovel/ShovelPare.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntityLogic.h"
#include "game/roll/Roll.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/roll/RollPool.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelMovement.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

namespace {
/// The rays start this far above the pare point and reach this far down.
constexpr float kRayLift = 10;
constexpr float kRayLength = 100;

// Clearing the way: a thrown roll the shovel is about to reach (lying or
// crawling on the stick ahead, or coming back off something it could not
// break) is tipped off the stick's side, over its guide, before the blade or
// the growing roll meets it. It is tipped this long before they would touch,
// plus a small margin, so a fast one coming back is caught as early as a
// still one. One lying ahead then goes along with the shovel, unless what
// stopped it (a crate it crawled into) holds it there as it rises, so it gets
// the time a big roll needs to rise over the growing one; one coming back
// stops where it is and needs a little longer to leave.
constexpr float kClearLeadSeconds = 0.35f;
constexpr float kClearLeadBackSeconds = 0.45f;
constexpr float kClearMargin = 0.3f;
/// How far ahead of the pare point the shovel looks for rolls in its way.
constexpr float kClearSight = 9.0f;
// On the golden end stick the end roll grows to the stick's end, and thrown
// rolls that crawl there slower than the shovel would be seen crawling just
// ahead of it all the way, or, the last one thrown, run on to lie on the deck
// before the bonus boxes: there every one on the stick's line goes at once,
// as far as the end stick reaches, fast or slow, with no lead to wait for.
constexpr float kClearSightEndStick = 32.0f;
/// The tip: sideways, and up fast enough that a roll in the middle of the
/// stick is over its guide before it gets there.
constexpr float kClearSideSpeed = 2.5f;
constexpr float kClearUpSpeed = 7.5f;
/// A roll already rising this fast is on its way (tipped the frame before),
/// unless it moves back towards the shovel this fast.
constexpr float kClearRising = 1.0f;
}  // namespace

ShovelPare::ShovelPare(engine::Transform* parePointTrans, std::shared_ptr<ShovelSetting> shovelSetting)
    : parePointTrans(parePointTrans),
      shovelSetting(shovelSetting ? std::move(shovelSetting) : std::make_shared<ShovelSetting>()) {}

ShovelPare::~ShovelPare() = default;

std::shared_ptr<RollGenerateSetting> ShovelPare::CurrentRollGenerateSetting() const {
    return currentRollMeshGenerator ? currentRollMeshGenerator->GenerateSetting() : nullptr;
}

ShovelModel* ShovelPare::CurrentShovelModel() const {
    return ShovelModelLoader::ModelOf(owner);
}

void ShovelPare::StartPare() {
    if (!paring) firstCutPending = true;
    paring = true;
    if (ShovelModel* model = CurrentShovelModel()) model->PlayDiggingAnimation();
}

// With `liftUpShovel` false the flag stays up and the animation runs on, so the next update may
// detect the stick again and begin a fresh roll.
void ShovelPare::StopPare(bool isReachTrunkPatternEnd, bool liftUpShovel) {
    ShovelModel* model = CurrentShovelModel();
    if (liftUpShovel) {
        paring = false;
        if (model) model->StopDiggingAnimation();
        currentDiggingDepth = 0;
    }
    // Must come before ClearDetected, which drops the only reference to the pattern whose groove
    // is being closed.
    if (StickPattern* pattern = currentDetectedStickPattern.Get())
        pattern->StopParing(isReachTrunkPatternEnd);
    ThrowOutCurrentRoll();
    ClearDetected();
    currentRollMeshGenerator.reset();
    if (model) model->StopParingParticles();
}

void ShovelPare::ThrowOutCurrentRoll() {
    if (!currentRollMeshGenerator) return;
    // Emptying the member first means that a call arriving while the roll is being announced finds
    // nothing to throw twice.
    std::unique_ptr<RollMeshGenerator> generator = std::move(currentRollMeshGenerator);
    Roll* roll = generator->GenerateThrowOutRoll();
    if (engine::Rigidbody* body = generator->RollRigidbody()) {
        body->AddTorque(shovelSetting->ThrowTorqueForce(), engine::ForceMode::Impulse);
        body->SetVelocity(shovelSetting->ThrowVelocity());
    }
    // The roll's objects live on in the scene; the generator is only the builder.
    generator.reset();
    if (framework::EventComponent* ev = Framework::Event())
        ev->Fire(this, OnRollGeneratedEventArgs::Create(roll));
}

RollMeshGenerator* ShovelPare::CreateNewRoll(std::shared_ptr<RollGenerateSetting> rollGenerateSetting) {
    // A roll still held is thrown, never dropped unannounced.
    ThrowOutCurrentRoll();
    // A retired roll's objects when one waits, else new ones.
    RollPool* pool = RollPool::Current();
    if (std::unique_ptr<RollParts> parts = pool ? pool->Take() : nullptr) {
        parts->root->transform()->SetPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
        currentRollMeshGenerator =
            std::make_unique<RollMeshGenerator>(std::move(parts), std::move(rollGenerateSetting));
        return currentRollMeshGenerator.get();
    }
    engine::GameObject* root = engine::GameObject::Create("Roll");
    root->transform()->SetPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
    currentRollMeshGenerator =
        std::make_unique<RollMeshGenerator>(root->transform(), std::move(rollGenerateSetting));
    return currentRollMeshGenerator.get();
}

// The discard branch depends on ShovelBroken being on the owner already when this component is
// removed. It leaves the generator empty, so the StopPare below still closes the groove and resets
// the model but throws nothing.
void ShovelPare::OnComponentDetach() {
    EntityComponentBase::OnComponentDetach();
    if (owner && owner->ContainComponent(EntityComponentID::ShovelBroken) && currentRollMeshGenerator) {
        // A broken shovel's roll is neither thrown nor scored.
        std::unique_ptr<RollMeshGenerator> generator = std::move(currentRollMeshGenerator);
        // Read before Dispose, so destroying the object does not depend on what Dispose leaves
        // behind.
        engine::Transform* root = generator->MeshRoot();
        generator->Dispose();
        if (root) engine::Object::Destroy(root->gameObject());
    }
    StopPare(false, true);
}

// Forgetting the object matters as much as forgetting the pattern: otherwise HandleHit would take
// the next hit on the same object as already handled.
void ShovelPare::ClearDetected() {
    currentDetectedPareObject = nullptr;
    currentDetectedStickCollidePart = nullptr;
    currentDetectedStickPattern = nullptr;
}

void ShovelPare::ClearThrownRollsAhead() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics || !parePointTrans) return;
    float shovelSpeed = 0;
    if (owner)
        if (auto* movement = owner->GetComponent<ShovelMovement>(EntityComponentID::ShovelMovement))
            shovelSpeed = movement->MoveSpeed();
    const Vector3 blade = parePointTrans->Position();
    // What the shovel carries in front: the blade, or the growing roll, whose
    // axis stands half its radius ahead of the blade at the blade's tilt.
    float front = 0;
    if (currentRollMeshGenerator) front = 1.5f * currentRollMeshGenerator->CurrentOuterRadius();
    const RollGenerateSetting* growing =
        currentRollMeshGenerator ? currentRollMeshGenerator->GenerateSetting().get() : nullptr;
    const bool onEndStick = growing && growing->isEndRoll;
    constexpr int kFound = 16;
    const uint32_t rolls = engine::LayerMask(engine::Layers::NormalRoll);
    const auto solid = engine::QueryTriggerInteraction::Ignore;
    engine::Collider* found[kFound + 1];
    int n = 0;
    // In the sphere ahead: tested last, only for the rolls the tests below
    // would tip (a roll's hull against the sphere is the dear part, and most
    // rolls near the blade are behind it or tipped already). Those come from
    // the sphere's bounds, which hold everything in the sphere; when they
    // hold more than the sphere could report, the sphere picks them as before.
    const float half = kClearSight * 0.5f;
    const Vector3 sightCentre = blade + Vector3(0, 1, half);
    const float sightRadius = half + 1;
    bool sightTestLast = false;
    if (onEndStick) {
        // The stick's line, from the blade to past the end stick's end (bounds
        // only: the side test below keeps to the line).
        n = physics->OverlapBoundsNonAlloc(blade + Vector3(-2.5f, -1, -1), blade + Vector3(2.5f, 5, kClearSightEndStick),
                                           found, kFound, rolls, solid);
    } else {
        const Vector3 reach(sightRadius + 0.01f);
        n = physics->OverlapBoundsNonAlloc(sightCentre - reach, sightCentre + reach, found, kFound + 1, rolls, solid);
        sightTestLast = n <= kFound;
        if (!sightTestLast)
            n = physics->OverlapSphereNonAlloc(sightCentre, sightRadius, found, kFound, rolls, solid);
    }
    for (int i = 0; i < n; ++i) {
        engine::Transform* parent = found[i] ? found[i]->transform()->Parent() : nullptr;
        Roll* roll = parent ? parent->gameObject()->GetComponent<Roll>() : nullptr;
        engine::Rigidbody* body = roll ? roll->Rigidbody() : nullptr;
        if (!body || body->IsKinematic()) continue;
        Vector3 v = body->Velocity();
        const Vector3 p = roll->transform()->Position();
        const float closing = shovelSpeed - v.z;
        const float gap = p.z - roll->radius - blade.z - front;
        // Coming back off something ahead (a wall it could not break turns it back).
        const bool comingBack = v.z < -kClearRising;
        // Outrunning the shovel (but on the end stick), tipped already, behind the blade or off to the side:
        // not in the way.
        if ((closing <= 0 && !onEndStick) || (v.y > kClearRising && !comingBack) || p.z + roll->radius < blade.z ||
            std::fabs(p.x - blade.x) > 1.2f)
            continue;
        if (!onEndStick &&
            gap > closing * (comingBack ? kClearLeadBackSeconds : kClearLeadSeconds) + kClearMargin)
            continue;
        if (sightTestLast && !physics->SphereTouches(found[i], sightCentre, sightRadius)) continue;
        // Away from the guide it lies nearer: the whole stick's width to rise
        // over the far one, where the near one would catch it on the way up.
        const float side = p.x > blade.x ? -1.0f : 1.0f;
        // One lying ahead goes along with the shovel; one coming back stops where
        // it is, never sent on into what turned it back (which would turn it back again).
        const float along = comingBack ? 0.0f : std::max(v.z, shovelSpeed);
        body->SetVelocity(Vector3(side * kClearSideSpeed, kClearUpSpeed, along));
    }
}

void ShovelPare::OnEntityUpdate(float elapseSeconds, float) {
    ClearThrownRollsAhead();
    ShovelModel* model = CurrentShovelModel();
    if (paring) {
        // The cut waits for the blade to be down: the animation's transition is the touch-to-cut delay.
        if (model && !model->IsDiggingAnimationPlaying()) return;

        engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
        Vector3 origin = parePointTrans->Position() + Vector3(0, kRayLift, 0);
        engine::RaycastHit hit;
        bool found = false;
        if (physics) {
            found = physics->Raycast(origin, engine::vec3::down, hit, kRayLength,
                                     engine::LayerMask(engine::Layers::Stick));
            if (!found)
                found = physics->Raycast(origin + Vector3(0, 0, kLookAheadDistance), engine::vec3::down, hit,
                                         kRayLength, engine::LayerMask(engine::Layers::Stick));
        }
        if (found) {
            HandleHit(hit);
        } else {
            // Off the stick: the roll flies and the left pattern's groove runs to its end.
            if (model) model->StopParingParticles();
            if (StickPattern* pattern = currentDetectedStickPattern.Get())
                OnDetectedTrunkPatternChanged(pattern, nullptr);
            else
                ThrowOutCurrentRoll();  // its pattern went away under the blade: the roll still flies
            ClearDetected();
        }
    }
    if (currentDetectedStickPattern.Get() && currentRollMeshGenerator) {
        GrowCurrentRoll(elapseSeconds);
        if (firstCutPending) {
            // What the player feels as the press's delay; the tests measure it from here.
            firstCutPending = false;
            engine::Log::Info("Paring: first cut at frame {}", engine::Time::FrameCount());
        }
    }
    if (model) model->CachedTransform()->SetLocalPosition(Vector3(0, -currentDiggingDepth, 0));
}

void ShovelPare::GrowCurrentRoll(float elapseSeconds) {
    RollMeshGenerator& g = *currentRollMeshGenerator;
    if (owner) {
        if (auto* movement = owner->GetComponent<ShovelMovement>(EntityComponentID::ShovelMovement)) {
            const float outer = g.CurrentInnerRadius() + g.CurrentThickness();
            g.GenerateDegreeDelta(RollMeshGenerator::DegreeForDistance(outer, movement->MoveSpeed() * elapseSeconds));
        }
    }

    float alpha = shovelSetting->RollBottomTangentToHorizontalAngle() * engine::kDeg2Rad;
    Vector3 to(0, -std::cos(alpha), -std::sin(alpha));
    if (engine::Transform* root = g.MeshRoot()) {
        Vector3 from = g.CurrentTermianalFaceTangent();
        root->SetRotation(engine::FromToRotation(from, to) * root->Rotation());
        Vector3 parePoint = parePointTrans->Position();
        root->SetPosition(parePoint - to * g.CurrentInnerRadius());
    }
    currentDiggingDepth = g.CurrentOuterRadius() - g.CurrentInnerRadius();
    if (StickPattern* pattern = currentDetectedStickPattern.Get())
        pattern->ParingAtPosition(parePointTrans->Position(), g.CurrentThickness());
}

void ShovelPare::HandleHit(const engine::RaycastHit& hit) {
    if (ShovelModel* model = CurrentShovelModel()) model->PlayParingParticles();
    if (!hit.collider) return;
    engine::GameObject* obj = hit.collider->gameObject();
    if (obj == currentDetectedPareObject.Get()) return;
    currentDetectedPareObject = obj;
    StickCollidePart* part = obj->GetComponent<StickCollidePart>();
    currentDetectedStickCollidePart = part;
    if (!part) {
        engine::Log::Error("{} 部件上没有组件 StickCollidePart", obj->Name());
        // Forgotten again so that the next frame repeats the lookup instead of leaving through the
        // early return; the current pattern and roll stay as they were.
        currentDetectedPareObject = nullptr;
        return;
    }
    StickPattern* owned = part->OwnerPattern();
    StickPattern* current = currentDetectedStickPattern.Get();
    // Parts with the same owner count as one pattern, so crossing between them neither restarts
    // the roll nor the groove.
    if (owned != current) {
        OnDetectedTrunkPatternChanged(current, owned);
        currentDetectedStickPattern = owned;
    }
}

void ShovelPare::OnDetectedTrunkPatternChanged(StickPattern* currentStickPattern,
                                               StickPattern* newStickPattern) {
    Vector3 parePoint = parePointTrans->Position();
    if (currentStickPattern && !newStickPattern) {
        ThrowOutCurrentRoll();
        currentStickPattern->StopParing(true);
    } else if (currentStickPattern && newStickPattern) {
        // Same setting asset (by identity): the shaving carries on across the joint.
        if (newStickPattern->RollGenerateSetting() != currentStickPattern->RollGenerateSetting() ||
            !currentRollMeshGenerator) {
            // Thrown while the old pattern is still open; the throw inside CreateNewRoll then
            // finds nothing to do.
            ThrowOutCurrentRoll();
            currentStickPattern->StopParing(true);
            CreateNewRoll(newStickPattern->RollGenerateSetting());
            newStickPattern->StartPareAtPosition(parePoint, 0);
        } else {
            currentStickPattern->StopParing(true);
            // The new groove opens at the thickness the roll already has, where a fresh roll
            // starts from 0, so the cut does not step up at the joint.
            newStickPattern->StartPareAtPosition(parePoint, currentRollMeshGenerator->CurrentThickness());
        }
    } else if (newStickPattern) {
        CreateNewRoll(newStickPattern->RollGenerateSetting());
        newStickPattern->StartPareAtPosition(parePoint, 0);
    }
}

}  // namespace game
