// Retiring thrown rolls into the pool and taking them out again.
#include "game/roll/RollPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/roll/Roll.h"
#include "game/roll/RollMeshGenerator.h"
#include "tween/Tweens.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
RollPool* current = nullptr;
/// Where spares are made: far below the level, each well apart from the others.
constexpr float kSpareDepth = -1000.0f;
constexpr float kSpareSpacing = 50.0f;

/// Grows a roll the way the paring does, frame by frame, to `distance`
/// units; `faces` gets the cross-sections the last frame placed.
float GrowOver(const RollGenerateSetting& s, float distance, float speed, float frameSeconds, int& faces) {
    faces = 0;
    const float step = speed * frameSeconds;
    if (!(step > 0) || !(distance > 0) || !(s.meshFragmentDegree > 0)) return 0;
    float degree = 0, inner = 0, thickness = s.minThickness;
    for (float moved = 0; moved < distance; moved += step) {
        degree += RollMeshGenerator::DegreeForDistance(inner + thickness, step);
        thickness = RollMeshGenerator::ThicknessAt(degree, s.thicknessIncreasePerRound, s.minThickness, s.maxThickness);
        inner = RollMeshGenerator::InnerRadiusAt(degree, s.radiusIncreasePerRound, s.radiusIncreaseValueIncreasePerRound);
    }
    faces = static_cast<int>(std::ceil(degree / s.meshFragmentDegree)) + 1;
    return degree;
}
}  // namespace

int RollPool::FacesForDistance(const RollGenerateSetting& setting, float distance, float speed, float frameSeconds) {
    int faces = 0;
    GrowOver(setting, distance, speed, frameSeconds, faces);
    return faces;
}

float RollPool::DegreeForDistance(const RollGenerateSetting& setting, float distance, float speed, float frameSeconds) {
    int faces = 0;
    return GrowOver(setting, distance, speed, frameSeconds, faces);
}

RollPool::~RollPool() {
    Withdraw();
}

RollPool* RollPool::Current() {
    return current;
}

void RollPool::MakeCurrent() {
    current = this;
}

void RollPool::Withdraw() {
    if (current == this) current = nullptr;
}

bool RollPool::Retire(Roll* roll) {
    engine::GameObject* go = roll ? roll->gameObject() : nullptr;
    if (!go || go->IsDestroying()) return false;
    if (!roll->parts || roll->parts->root != go || !roll->parts->Intact() || parts.size() >= kSize) return false;
    if (parts.capacity() < kSize) parts.reserve(kSize);
    // A tween left on the root would have stopped by itself once the root was gone.
    tween::Tweens::Kill(go->transform());
    parts.push_back(std::move(roll->parts));
    // Leaves the world at the frame's end, as a destroyed roll would.
    engine::Object::Recycle(go);
    return true;
}

std::unique_ptr<RollParts> RollPool::Take() {
    // The one with the most room: a level with few rolls in play at a time
    // throws long ones, and the many rolls of quick throws are short, so the
    // rolls with room for long ones go first.
    bool found = false;
    std::size_t best = 0;
    for (std::size_t i = parts.size(); i-- > 0;) {
        RollParts& p = *parts[i];
        engine::GameObject* go = p.root.Get();
        if (go && go->IsDestroying()) continue;  // retired this frame: ready after its end
        if (!go || !p.Intact()) {
            // Destroyed with the scene, or a piece of it was.
            if (go) engine::Object::Destroy(go);
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
            if (found) --best;  // it stood after this one
            continue;
        }
        if (!found || p.faceRoom > parts[best]->faceRoom) best = i;
        found = true;
    }
    if (!found) return nullptr;
    engine::GameObject* go = parts[best]->root.Get();
    std::unique_ptr<RollParts> taken = std::move(parts[best]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(best));
    // From here on these objects are a new roll: a handle anyone kept to
    // the retired one (an event record, a camera's focus, a list of rolls)
    // must not read this one. Renewed here rather than at the frame's
    // end, when the roll is put away: while it waits, the pool's own
    // handles are what tell it whether the scene has destroyed the roll.
    taken->RenewHandles();
    // A growing roll has no colliders, body or behaviour yet.
    taken->outsideCollider->SetEnabled(false);
    taken->sideCollider->SetEnabled(false);
    taken->body->SetEnabled(false);
    taken->roll->SetEnabled(false);
    go->SetActive(true);
    return taken;
}

RollRoom* RollPool::LendRoom() {
    // A room short of some storage (a mesh that went before it could give
    // its storage back) is still lent: that list grows once on the way.
    if (room.lent || room.faces.capacity() == 0) return nullptr;
    room.lent = true;
    return &room;
}

void RollPool::Prepare(const std::shared_ptr<RollGenerateSetting>& setting, int spares, float spareDegree,
                       int roomFaces) {
    if (!room.lent && roomFaces > room.FaceRoom()) room.Reserve(roomFaces);
    const std::size_t target = std::min(static_cast<std::size_t>(std::max(spares, 0)), kSize);
    if (parts.size() >= target) return;
    std::vector<Roll*> made;
    made.reserve(target - parts.size());
    for (std::size_t i = parts.size(); i < target; ++i) {
        engine::GameObject* root = engine::GameObject::Create("Roll");
        root->transform()->SetPositionAndRotation(engine::Vector3(kSpareSpacing * static_cast<float>(i), kSpareDepth, 0),
                                                  engine::IdentityRotation());
        std::unique_ptr<RollMeshGenerator> builder = RollMeshGenerator::MakeSpare(root->transform(), setting);
        builder->GenerateDegreeDelta(std::max(spareDegree, 0.0f));
        Roll* roll = builder->GenerateThrowOutRoll();
        builder.reset();  // hands the parts to the roll
        if (!roll || !roll->parts) {
            engine::Object::Destroy(root);
            break;
        }
        made.push_back(roll);
    }
    // What the world builds for a thrown roll (its shapes and body) is built
    // now and kept when the spares leave it, as for a roll retired in play.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Current()) physics->SyncTransforms();
    const bool growsInRoom = room.FaceRoom() > 0;
    for (Roll* roll : made) {
        if (growsInRoom) {
            // A roll grows in the room: the spare keeps only what a thrown
            // roll holds on to (its meshes' storage, its colliders' copies).
            RollParts& p = *roll->parts;
            std::vector<CrossSectionFace>().swap(p.faces);
            p.outside->ReleaseLists();
            p.inside->ReleaseLists();
            p.side->ReleaseLists();
        }
        if (!Retire(roll)) engine::Object::Destroy(roll->gameObject());
    }
}

void RollPool::Adopt(RollPool& other) {
    if (&other == this) return;
    if (parts.capacity() < kSize) parts.reserve(kSize);
    for (auto& p : other.parts) {
        if (parts.size() < kSize)
            parts.push_back(std::move(p));
        else if (engine::GameObject* go = p->root.Get())
            engine::Object::Destroy(go);
    }
    other.parts.clear();
    if (!room.lent && !other.room.lent && other.room.FaceRoom() > room.FaceRoom()) std::swap(room, other.room);
}

void RollPool::Clear() {
    for (auto& p : parts)
        if (engine::GameObject* go = p->root.Get()) engine::Object::Destroy(go);
    parts.clear();
}

}  // namespace game
