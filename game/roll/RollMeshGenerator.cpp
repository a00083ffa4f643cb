// Growth, regeneration, width pop-out and throw-out of a roll.
#include "game/roll/RollMeshGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/roll/Roll.h"
#include "game/roll/RollPool.h"
#include "tween/Shortcuts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

using engine::Vector3;

namespace {
constexpr float kThrownRollMass = 1000.0f;
}

namespace {
// Freed builders' memory; the shovel holds one roll at a time, tests a few.
constexpr std::size_t kKeptBuilders = 4;
struct KeptBuilders {
    void* slots[kKeptBuilders] = {};
    std::size_t count = 0;
    ~KeptBuilders() {
        for (std::size_t i = 0; i < count; ++i) ::operator delete(slots[i]);
    }
};
KeptBuilders& Kept() {
    static KeptBuilders kept;
    return kept;
}
}  // namespace

void* RollMeshGenerator::operator new(std::size_t size) {
    KeptBuilders& kept = Kept();
    if (size == sizeof(RollMeshGenerator) && kept.count > 0) return kept.slots[--kept.count];
    return ::operator new(size);
}

void RollMeshGenerator::operator delete(void* p, std::size_t size) noexcept {
    KeptBuilders& kept = Kept();
    if (p && size == sizeof(RollMeshGenerator) && kept.count < kKeptBuilders) {
        kept.slots[kept.count++] = p;
        return;
    }
    ::operator delete(p);
}

RollMeshGenerator::RollMeshGenerator(engine::Transform* root, std::shared_ptr<RollGenerateSetting> setting)
    : RollMeshGenerator(Spare{}, root, std::move(setting)) {
    BorrowRoom();
    AnnounceStart();
}

RollMeshGenerator::RollMeshGenerator(Spare, engine::Transform* root, std::shared_ptr<RollGenerateSetting> setting)
    : meshRoot(root ? root->gameObject() : nullptr), generateSetting(std::move(setting)) {
    if (!generateSetting) {
        engine::Log::Error("RollMeshGenerator: no roll setting given, using the defaults");
        generateSetting = std::make_shared<RollGenerateSetting>();
    }
    if (!root) engine::Log::Error("RollMeshGenerator: no mesh root given");
    currentInnerRadius = 0;
    generatedDegree = 0;
    currentThickness = generateSetting->minThickness;
    CreateSurfaces();
    parts = std::make_unique<RollParts>();
}

std::unique_ptr<RollMeshGenerator> RollMeshGenerator::MakeSpare(engine::Transform* root,
                                                                std::shared_ptr<RollGenerateSetting> setting) {
    return std::unique_ptr<RollMeshGenerator>(new RollMeshGenerator(Spare{}, root, std::move(setting)));
}

void RollMeshGenerator::CreateSurfaces() {
    const RollGenerateSetting& s = *generateSetting;
    outsideSubMeshGenerator =
        std::make_unique<OutsideSubMeshGenerator>(CreateChildObject("outside mesh"), s.rollOutsideMaterial);
    insideSubMeshGenerator =
        std::make_unique<InsideSubMeshGenerator>(CreateChildObject("inside mesh"), s.rollInsideMaterial);
    sideSubMeshGenerator =
        std::make_unique<SideSubMeshGenerator>(CreateChildObject("side mesh"), s.rollSideMaterial);
    terminalSectionSubMeshGenerator = std::make_unique<TerminalSectionSubMeshGenerator>(
        CreateChildObject("terminal face mesh"), s.rollTerminalFaceMaterial);
}

RollMeshGenerator::RollMeshGenerator(std::unique_ptr<RollParts> reused, std::shared_ptr<RollGenerateSetting> setting)
    : generateSetting(std::move(setting)), parts(std::move(reused)) {
    if (!generateSetting) {
        engine::Log::Error("RollMeshGenerator: no roll setting given, using the defaults");
        generateSetting = std::make_shared<RollGenerateSetting>();
    }
    if (!parts) parts = std::make_unique<RollParts>();
    meshRoot = parts->root;
    if (!meshRoot) engine::Log::Error("RollMeshGenerator: no mesh root given");
    currentThickness = generateSetting->minThickness;
    crossSectionFaceList = std::move(parts->faces);
    crossSectionFaceList.clear();
    outsideSubMeshGenerator = std::move(parts->outside);
    insideSubMeshGenerator = std::move(parts->inside);
    sideSubMeshGenerator = std::move(parts->side);
    terminalSectionSubMeshGenerator = std::move(parts->terminal);

    const RollGenerateSetting& s = *generateSetting;
    if (engine::GameObject* root = meshRoot.Get()) {
        // The pose and layers of new objects; the thrown roll changed them.
        root->SetLayer(0);
        root->transform()->SetLocalScale(engine::vec3::one);
        for (engine::Transform* child : root->transform()->Children()) {
            child->SetLocalPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
            child->SetLocalScale(engine::vec3::one);
            child->gameObject()->SetLayer(0);
        }
    }
    if (outsideSubMeshGenerator) outsideSubMeshGenerator->Reuse(s.rollOutsideMaterial);
    if (insideSubMeshGenerator) insideSubMeshGenerator->Reuse(s.rollInsideMaterial);
    if (sideSubMeshGenerator) sideSubMeshGenerator->Reuse(s.rollSideMaterial);
    if (terminalSectionSubMeshGenerator) terminalSectionSubMeshGenerator->Reuse(s.rollTerminalFaceMaterial);
    BorrowRoom();
    AnnounceStart();
}

void RollMeshGenerator::BorrowRoom() {
    RollPool* pool = RollPool::Current();
    RollRoom* room = pool ? pool->LendRoom() : nullptr;
    if (!room) return;
    if (!outsideSubMeshGenerator || !insideSubMeshGenerator || !sideSubMeshGenerator) {
        pool->RoomReturned();
        return;
    }
    // The roll's own lists wait in the room until it gives the room back.
    crossSectionFaceList.swap(room->faces);
    crossSectionFaceList.clear();
    SubMeshGenerator* strips[RollRoom::kStrips] = {outsideSubMeshGenerator.get(), insideSubMeshGenerator.get(),
                                                   sideSubMeshGenerator.get()};
    for (int i = 0; i < RollRoom::kStrips; ++i) {
        strips[i]->TradeLists(room->lists[i]);
        strips[i]->LendMeshStorage(room->storage[i]);
    }
    lastBuild.valid = false;
    roomLender = pool;
}

void RollMeshGenerator::ReturnRoom(bool keepMeshes) {
    RollPool* pool = roomLender;
    if (!pool) return;
    roomLender = nullptr;
    // A pool that went meanwhile (the run was torn down) took its room with it.
    RollRoom* room = pool == RollPool::Current() ? pool->LentRoom() : nullptr;
    if (!room) return;
    crossSectionFaceList.swap(room->faces);
    room->faces.clear();
    SubMeshGenerator* strips[RollRoom::kStrips] = {outsideSubMeshGenerator.get(), insideSubMeshGenerator.get(),
                                                   sideSubMeshGenerator.get()};
    for (int i = 0; i < RollRoom::kStrips; ++i) {
        if (!strips[i]) continue;
        strips[i]->TradeLists(room->lists[i]);
        room->lists[i].Clear();
        strips[i]->ReclaimMeshStorage(room->storage[i], keepMeshes);
    }
    lastBuild.valid = false;
    pool->RoomReturned();
}

void RollMeshGenerator::AnnounceStart() {
    // Geometry-only users (tools, tests) run without the framework.
    if (framework::EventComponent* events = Framework::Event())
        events->Fire(this, OnRollStartGenerateEventArgs::Create(this));
}

RollMeshGenerator::~RollMeshGenerator() {
    ReturnRoom(true);
    // A thrown roll keeps what it is made of, for the roll pool to take back.
    Roll* roll = parts ? parts->roll.Get() : nullptr;
    if (!roll || !isColliderGenerated || disposed || !meshRoot) return;
    parts->root = meshRoot;
    parts->faces = std::move(crossSectionFaceList);
    parts->outside = std::move(outsideSubMeshGenerator);
    parts->inside = std::move(insideSubMeshGenerator);
    parts->side = std::move(sideSubMeshGenerator);
    parts->terminal = std::move(terminalSectionSubMeshGenerator);
    roll->parts = std::move(parts);
}

engine::Transform* RollMeshGenerator::MeshRoot() const {
    engine::GameObject* go = meshRoot.Get();
    return go ? go->transform() : nullptr;
}

engine::Vector3 RollMeshGenerator::CurrentTermianalFaceTangent() const {
    engine::Transform* root = MeshRoot();
    return root ? root->Rotation() * currentSectionDirection : currentSectionDirection;
}

engine::Rigidbody* RollMeshGenerator::RollRigidbody() const {
    return rollRigidbody.Get();
}

engine::GameObject* RollMeshGenerator::CreateChildObject(const std::string& objectName) {
    return CreateChildObject(objectName, MeshRoot());
}

engine::GameObject* RollMeshGenerator::CreateChildObject(const std::string& objectName,
                                                         engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    engine::Transform* t = go->transform();
    t->SetLocalPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
    t->SetLocalScale(engine::vec3::one);
    return go;
}

void RollMeshGenerator::GenerateDegreeDelta(float degreeDelta) {
    generatedDegree += degreeDelta;
    const RollGenerateSetting& s = *generateSetting;
    if (engine::Transform* root = MeshRoot()) {
        if (generatedDegree < s.scaleXToOneWhenGenerateAngleReach) {
            root->SetLocalScale(Vector3(s.initialScaleX, 1, 1));
        } else if (!isScaleUp) {
            isScaleUp = true;
            // Fire and forget: the tween stops by itself if the root goes.
            tween::DOScaleX(root, 1.0f, 1.0f).SetEase(tween::Ease::OutElastic);
        }
    }
    FullRegenerateToDegree(generatedDegree);
}

float RollMeshGenerator::CalculateArcLength(float startRadius, float endRadius, float degreeDelta) {
    float q = degreeDelta / 360.0f;
    return (startRadius * kTwoPi * q + endRadius * kTwoPi * q) * 0.5f;
}

RollMeshGenerator::Sampling RollMeshGenerator::Sampling::Of(const RollGenerateSetting& s) {
    return {s.meshFragmentDegree,
            s.rollWidth,
            s.minThickness,
            s.maxThickness,
            s.radiusIncreasePerRound,
            s.radiusIncreaseValueIncreasePerRound,
            s.thicknessIncreasePerRound};
}

bool RollMeshGenerator::Sampling::SameBits(const Sampling& o) const {
    // Bit for bit: -0 against +0 or a changed NaN counts as a change.
    return std::memcmp(this, &o, sizeof(Sampling)) == 0;
}

void RollMeshGenerator::FullRegenerateToDegree(float D) {
    const Sampling s = Sampling::Of(*generateSetting);
    generatedDegree = D;

    // Growing with the same setting values re-places only the last face and
    // what follows. The full loop below visits 0, f, 2f, ... by adding f, so
    // for D >= the last angle D1 every face before the last one of D1 has
    // the same angle (p + f < D1 <= D, so the min() does not bite), and each
    // face, its distance and the radius it leaves behind depend only on its
    // angle, the previous one and the values accumulated before it. Starting
    // the loop at that face with those values saved gives the very numbers
    // the full loop computes. The sub-meshes extend their lists likewise.
    int keep = 0;
    if (!alwaysFullRebuild && lastBuild.valid && s.SameBits(lastBuild.sampling) && std::isfinite(D) &&
        D >= lastBuild.degree)
        keep = lastBuild.lastFace;
    lastBuild.valid = false;

    int n = 0;
    // So many sections that the loop could not finish (or float steps stop
    // advancing): refuse rather than hang. No real roll comes near this.
    if (s.f > 0 && std::isfinite(D) && D / s.f > kMaxFaces) {
        engine::Log::Error("RollMeshGenerator: a roll of {} degrees every {} degrees needs more than {} sections",
                           D, s.f, kMaxFaces);
        keep = 0;
        D = 0;
    }
    lastKeptFaceCount = keep;
    if (keep > 0) {
        currentInnerRadius = lastBuild.innerRadiusBefore;
        currentRollLength = lastBuild.rollLengthBefore;
        n = PlaceFaces(s, D, keep, lastBuild.angleBefore);
    } else {
        currentInnerRadius = 0;
        currentThickness = 0;
        currentRollLength = 0;
        // A zero or negative step would never reach D; refuse it instead of hanging.
        if (!(s.f > 0) || !std::isfinite(s.f) || !std::isfinite(D))
            engine::Log::Error("RollMeshGenerator: cannot sample a roll of {} degrees every {} degrees", D,
                               s.f);
        else
            n = PlaceFaces(s, D, 0, -s.f);
    }
    validFaceCount = n;
    lastBuild.valid = n >= 2;
    lastBuild.degree = D;
    lastBuild.sampling = s;

    std::span<CrossSectionFace> faces(crossSectionFaceList);
    if (keep > 0) {
        if (outsideSubMeshGenerator) outsideSubMeshGenerator->GenerateMeshKeeping(faces, n, keep);
        if (insideSubMeshGenerator) insideSubMeshGenerator->GenerateMeshKeeping(faces, n, keep);
        if (sideSubMeshGenerator) sideSubMeshGenerator->GenerateMeshKeeping(faces, n, keep);
    } else {
        if (outsideSubMeshGenerator) outsideSubMeshGenerator->GenerateMesh(faces, n);
        if (insideSubMeshGenerator) insideSubMeshGenerator->GenerateMesh(faces, n);
        if (sideSubMeshGenerator) sideSubMeshGenerator->GenerateMesh(faces, n);
    }
    // The cap is four vertices: always built afresh.
    if (terminalSectionSubMeshGenerator) terminalSectionSubMeshGenerator->GenerateMesh(faces, n);
}

int RollMeshGenerator::PlaceFaces(const Sampling& s, float D, int n, float p) {
    const Vector3 xHalf(s.w * 0.5f, 0, 0);
    if (!(p < D)) return n;
    for (;;) {
        // What the next regeneration resumes from if this is the last face.
        lastBuild.lastFace = n;
        lastBuild.angleBefore = p;
        lastBuild.innerRadiusBefore = currentInnerRadius;
        lastBuild.rollLengthBefore = currentRollLength;

        ++n;
        // Accumulated step by step, the last step shortened to land on D.
        float a = std::min(p + s.f, D);

        const float t = ThicknessAt(a, s.T, s.tMin, s.tMax);
        currentThickness = t;

        float rad = a * engine::kDeg2Rad;
        Vector3 d(0, std::cos(rad), -std::sin(rad));
        currentSectionDirection = d;

        if (static_cast<int>(crossSectionFaceList.size()) < n) crossSectionFaceList.emplace_back();
        CrossSectionFace& face = crossSectionFaceList[static_cast<size_t>(n - 1)];

        const float r = InnerRadiusAt(a, s.R, s.V);

        Vector3 inner = d * r, outer = d * (r + t);
        face.UpdateVerticesPosition(inner + xHalf, inner - xHalf, outer + xHalf, outer - xHalf);

        if (n > 1)
            currentRollLength +=
                ((a - p) / 360.0f * (r * kTwoPi) + (a - p) / 360.0f * (currentInnerRadius * kTwoPi)) * 0.5f;
        face.SetDistanceToOriginAlongRoll(currentRollLength);
        currentInnerRadius = r;

        if (!(a < D)) break;
        p = a;
    }
    return n;
}

void RollMeshGenerator::CollectHullPoints(std::vector<engine::Vector3>& out) const {
    out.clear();
    const int n = std::min(validFaceCount, static_cast<int>(crossSectionFaceList.size()));
    if (n <= 0) return;
    const float f = generateSetting && generateSetting->meshFragmentDegree > 0 ? generateSetting->meshFragmentDegree : 1.0f;
    // The radius only grows with the angle, so the last turn winds round
    // every earlier one.
    const int turnFaces = static_cast<int>(std::ceil(360.0f / f));
    const int first = std::max(0, n - 1 - turnFaces);
    const int span = n - 1 - first;
    const int samples = std::min(kHullTurnSamples, span);
    out.reserve(static_cast<size_t>(2 * samples + 4));
    // The centre of the spiral, where a roll younger than a turn is open.
    out.push_back(crossSectionFaceList[0].BottomLeftPosition());
    out.push_back(crossSectionFaceList[0].BottomRightPosition());
    for (int k = 0; k <= samples; ++k) {
        const int i = first + (samples > 0 ? span * k / samples : 0);
        const CrossSectionFace& face = crossSectionFaceList[static_cast<size_t>(i)];
        out.push_back(face.TopLeftPosition());
        out.push_back(face.TopRightPosition());
    }
}

engine::MeshCollider* RollMeshGenerator::AddConvexCollider(SubMeshGenerator& generator, engine::MeshCollider* kept,
                                                           int layer, const std::vector<engine::Vector3>& hull) {
    engine::GameObject* go = generator.RootObject();
    if (!go) return nullptr;
    engine::MeshCollider* collider = kept;
    if (collider && collider->gameObject() == go)
        collider->SetEnabled(true);  // where adding a new one would join the world
    else
        collider = go->AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(generator.Mesh().get());
    collider->SetHullPoints(hull);
    collider->SetConvex(true);
    go->SetLayer(layer);
    return collider;
}

Roll* RollMeshGenerator::GenerateThrowOutRoll() {
    engine::GameObject* root = meshRoot.Get();
    if (isColliderGenerated) {
        engine::Log::Error("{}已经生成了碰撞体,请勿重复生成",
                           root ? root->Name() : std::string("<destroyed roll>"));
        return nullptr;
    }
    if (!root || disposed) {
        engine::Log::Error("RollMeshGenerator: cannot throw out a roll that was disposed or destroyed");
        return nullptr;
    }
    isColliderGenerated = true;

    int layer = generateSetting->isEndRoll ? engine::Layers::EndRoll : engine::Layers::NormalRoll;
    std::vector<engine::Vector3>& hull = parts->hull;
    CollectHullPoints(hull);
    // Grown: the room goes back for the next roll before the colliders take the meshes.
    ReturnRoom(true);
    parts->outsideCollider =
        AddConvexCollider(*outsideSubMeshGenerator, parts->outsideCollider.Get(), layer, hull);
    parts->sideCollider = AddConvexCollider(*sideSubMeshGenerator, parts->sideCollider.Get(), layer, hull);

    engine::Rigidbody* body = parts->body.Get();
    if (body && body->gameObject() == root) {
        // What a new body starts with, then into the world as one would join it.
        body->SetMass(1.0f);
        body->SetUseGravity(true);
        body->SetIsKinematic(false);
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.05f);
        body->SetVelocity(engine::Vector3(0, 0, 0));
        body->SetAngularVelocity(engine::Vector3(0, 0, 0));
        body->SetEnabled(true);
    } else {
        body = root->AddComponent<engine::Rigidbody>();
    }
    body->SetMass(kThrownRollMass);
    rollRigidbody = body;
    parts->body = body;

    // After the body, so the roll finds it.
    Roll* roll = parts->roll.Get();
    if (roll && roll->gameObject() == root)
        roll->SetEnabled(true);
    else
        roll = root->AddComponent<Roll>();
    roll->FindRigidbody();
    roll->radius = currentInnerRadius + currentThickness;
    parts->roll = roll;
    parts->faceRoom = std::max(parts->faceRoom, validFaceCount);

    root->SetLayer(layer);
    return roll;
}

void RollMeshGenerator::Dispose() {
    if (disposed) return;
    ReturnRoom(false);
    disposed = true;
    if (outsideSubMeshGenerator) outsideSubMeshGenerator->Dispose();
    if (insideSubMeshGenerator) insideSubMeshGenerator->Dispose();
    if (sideSubMeshGenerator) sideSubMeshGenerator->Dispose();
    if (terminalSectionSubMeshGenerator) terminalSectionSubMeshGenerator->Dispose();
}

}  // namespace game
