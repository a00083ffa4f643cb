#include "engine/core/Engine.h"

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <exception>

namespace engine {

Engine* Engine::instance_ = nullptr;

using detail::Guarded;

// Both clocks start from the same reading, and the random state is seeded here, before any module
// or object of this engine exists.
Engine::Engine(EngineConfig config) : config_(config) {
    if (instance_) Log::Error("A second engine was created; the first one is replaced");
    instance_ = this;
    Random::InitState(config_.seed);
    startClock_ = lastClock_ = std::chrono::steady_clock::now();
}

// Order matters: modules hear Shutdown while objects still exist, coroutine frames go before the
// objects they may refer to, and modules are freed last, in reverse order of adding, so object
// hooks can still reach them.
Engine::~Engine() {
    shuttingDown_ = true;
    for (auto& m : modules_) m.module->Shutdown();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Roots from last to first, each subtree children first, with their hooks.
    while (!objects_.empty()) {
        GameObject* go = objects_.back().get();
        // The last object may be a child, so its root is taken. With A, B (child of A) and C, the
        // first pass destroys C; the second finds B, climbs to A and destroys B, then A.
        DestroyGameObject(go->transform()->Root()->gameObject());
    }
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) it->module.reset();
    modules_.clear();
    // A newer engine may have taken the slot; its registration must stay.
    if (instance_ == this) instance_ = nullptr;
}

void Engine::Run(int frames) {
    // Zero or a negative count means no limit. The quit flag is read between frames, so a frame
    // that requests a quit still runs to its end.
    for (int i = 0; (frames <= 0 || i < frames) && !quitRequested_; ++i) Step();
}

void Engine::Step() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point stepStart = Clock::now();
    inFrame_ = true;
    // 1. poll
    stage_ = FrameStage::Poll;
    for (auto& m : modules_) Guarded("Poll", [&] { m.module->Poll(); });
    // 2. time
    stage_ = FrameStage::Time;
    AdvanceTime();
    // 3. physics
    stage_ = FrameStage::Physics;
    for (auto& m : modules_) Guarded("Physics", [&] { m.module->Physics(deltaTime_); });
    // 4. update
    stage_ = FrameStage::Update;
    UpdatePhase();
    // 5. routines
    stage_ = FrameStage::Routines;
    ResumeRoutines();
    // 6. late update
    stage_ = FrameStage::LateUpdate;
    LateUpdatePhase();
    // 7. render
    stage_ = FrameStage::Render;
    const Clock::time_point renderStart = Clock::now();
    for (auto& m : modules_) Guarded("Render", [&] { m.module->Render(); });
    const Clock::time_point renderEnd = Clock::now();
    // 8. destroy
    stage_ = FrameStage::Destroy;
    DestroyMarked();
    for (auto& m : modules_) Guarded("EndFrame", [&] { m.module->EndFrame(); });
    stage_ = FrameStage::Idle;
    inFrame_ = false;
    lastStepSeconds_ = std::chrono::duration<double>((renderStart - stepStart) + (Clock::now() - renderEnd)).count();
}

// With a measured 0.5 s, a maximum of 0.1 and a time scale of 0.5, unscaled time grows by 0.1 and
// scaled time by 0.05. The counter goes up here, so hooks in the first frame's update read 1.
void Engine::AdvanceTime() {
    auto now = std::chrono::steady_clock::now();
    float real = std::chrono::duration<float>(now - lastClock_).count();
    // Updated even when the fixed step is in use, so a return to real time measures one frame and
    // not the whole fixed stretch.
    lastClock_ = now;
    float dt = FrameDeltaTime(real, config_, frameCount_ == 0);
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
}

float Engine::FrameDeltaTime(float measuredSeconds, const EngineConfig& config, bool firstFrame) {
    if (config.fixedDeltaTime > 0) return config.fixedDeltaTime;
    constexpr float kFirstFrame = 1.0f / 60.0f;
    if (firstFrame) return kFirstFrame;  // no previous frame to measure against
    // A stall (a window drag, a minimised window coming back, a debugger)
    // would teleport things; a clock that reads nonsense must not poison time.
    const float ceiling = config.maxDeltaTime > 0 ? config.maxDeltaTime : kFirstFrame;
    // Written as a negation so that NaN, which fails every comparison, is caught along with
    // negative values.
    if (!(measuredSeconds >= 0)) return 0.0f;
    return std::min(measuredSeconds, ceiling);
}

namespace {
/// Whether the frame's hooks run for `b`: its OnEnable has run and no
/// OnDisable or destruction since, which is being active and enabled
/// without walking to its object (most behaviours of a long level sit on
/// hidden, inactive objects).
inline bool Live(const Behaviour* b, bool enableCalled, bool destroying) {
    return b && enableCalled && !destroying;
}
}  // namespace

void Engine::UpdatePhase() {
    // Behaviours created during this phase wait for the next frame.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->started_ && Live(b, b->enableCalled_, b->destroying_)) {
            b->started_ = true;
            Guarded("Start", [b] { b->Start(); });
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && Live(b, b->enableCalled_, b->destroying_)) Guarded("Update", [b] { b->Update(); });
    }
}

void Engine::LateUpdatePhase() {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && Live(b, b->enableCalled_, b->destroying_))
            Guarded("LateUpdate", [b] { b->LateUpdate(); });
    }
}

GameObject* Engine::CreateObject(std::string name) {
    // The vector holds pointers, so a GameObject keeps its address when the list grows.
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    return objects_.back().get();
}

void Engine::RegisterBehaviour(Behaviour* b) { behaviours_.push_back(b); }

void Engine::GetRootObjects(std::vector<GameObject*>& out) const {
    for (auto& o : objects_)
        if (!o->transform()->Parent() && !o->IsDestroying()) out.push_back(o.get());
}

void Engine::DestroySceneObjects() {
    std::vector<GameObject*> roots;
    GetRootObjects(roots);
    for (GameObject* go : roots)
        if (!go->SurvivesSceneChange()) MarkForDestroy(go);
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->IsDestroying() && o->Name() == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

void Engine::MarkForDestroy(Object* obj) {
    if (obj && obj->recycling_) {
        // Already queued: it is freed at its place in the queue instead of kept.
        obj->recycling_ = false;
        return;
    }
    if (!obj || obj->destroying_) return;
    obj->destroying_ = true;
    // Everything below reads as destroying at once, so lookups skip it.
    if (auto* go = dynamic_cast<GameObject*>(obj)) MarkSubtree(go, true);
    pendingDestroy_.push_back(Ref<Object>(obj));
}

void Engine::MarkSubtree(GameObject* go, bool destroying) {
    go->destroying_ = destroying;
    for (auto& c : go->components_) c->destroying_ = destroying;
    for (Transform* ch : go->transform_.Children()) MarkSubtree(ch->gameObject(), destroying);
}

void Engine::MarkForRecycle(GameObject* go) {
    if (!go || go->destroying_) return;
    MarkSubtree(go, true);
    go->recycling_ = true;
    pendingDestroy_.push_back(Ref<Object>(go));
}

void Engine::RecycleGameObject(GameObject* go) {
    // The order DestroyGameObject tears down in: children first, last first,
    // then this object's behaviours, last first.
    const auto& children = go->transform_.children_;
    for (size_t i = children.size(); i-- > 0;) RecycleGameObject(children[i]->gameObject());
    for (size_t i = go->components_.size(); i-- > 0;) {
        auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
        if (!b) continue;
        // No longer destroying: colliders keep what the world built for them.
        b->destroying_ = false;
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            Guarded("OnDisable", [b] { b->OnDisable(); });
        }
        StopRoutines(b);
    }
    MarkSubtree(go, false);
}

void Engine::DestroyMarked() {
    while (!pendingDestroy_.empty()) {
        // Both lists keep their room from frame to frame; they take turns,
        // so each gets the other's room (a frame marking as many as the most
        // so far then finds room whichever list it marks in).
        if (destroyBatch_.capacity() < pendingDestroy_.capacity()) destroyBatch_.reserve(pendingDestroy_.capacity());
        destroyBatch_.swap(pendingDestroy_);
        // An entry may already be gone with an ancestor destroyed before it.
        for (auto& ref : destroyBatch_)
            if (Object* obj = ref.Get()) DestroyNow(obj);
        destroyBatch_.clear();
    }
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    CompactRoutines();
}

void Engine::DestroyNow(Object* obj) {
    if (obj->recycling_) {
        auto* go = static_cast<GameObject*>(obj);
        go->recycling_ = false;
        RecycleGameObject(go);
        // Every hook has run: this only updates the flags.
        go->SetActive(false);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponent(c);
}

// Tears down a whole subtree at once. Hooks run while the object is still attached and owned; only
// then is it detached and freed.
void Engine::DestroyGameObject(GameObject* go) {
    go->destroying_ = true;
    // children first
    while (!go->transform_.children_.empty()) DestroyGameObject(go->transform_.children_.back()->gameObject());
    // Last added goes first. The test comes before the decrement takes effect, so three components
    // give 2, 1, 0 and the unsigned index never wraps inside the body.
    for (size_t i = go->components_.size(); i-- > 0;) {
        if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) TearDownBehaviour(b);
    }
    // The parent's loop over its children relies on this to make children_ shorter.
    go->transform_.DetachFromParent();
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](auto& p) { return p.get() == go; });
    if (it != objects_.end()) {
        // Ownership leaves the list before the object dies, so destructors that look at objects_
        // find no half-removed entry.
        std::unique_ptr<GameObject> owned = std::move(*it);
        objects_.erase(it);
        owned.reset();
    }
    if (shuttingDown_ || !inFrame_)
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
}

// OnDisable runs only if the behaviour was enabled, and OnDestroy only if it had awoken.
// destroying_ is set first, which makes StartRoutine refuse this runner from within those hooks.
void Engine::TearDownBehaviour(Behaviour* b) {
    b->destroying_ = true;
    if (b->enableCalled_) {
        b->enableCalled_ = false;
        Guarded("OnDisable", [b] { b->OnDisable(); });
    }
    if (b->awoken_) Guarded("OnDestroy", [b] { b->OnDestroy(); });
    StopRoutines(b);
    // Nulled, not erased, so indices held by a running update phase still point at the same
    // behaviours.
    std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
}

void Engine::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject_;
    c->destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) TearDownBehaviour(b);
    if (go) {
        auto& v = go->components_;
        auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
        if (it != v.end()) {
            std::unique_ptr<Component> owned = std::move(*it);
            v.erase(it);
        }
    }
}

// ---- staged routines -------------------------------------------------------

RoutineHandle Engine::StartRoutine(Behaviour* runner, Routine routine) {
    // An invalid routine or an unusable runner yields an empty handle, which StopRoutine ignores.
    if (!routine.Valid()) return {};
    if (!runner || runner->IsDestroying() || !runner->gameObject() || !runner->gameObject()->ActiveInHierarchy()) {
        Log::Error("A routine cannot start on a destroyed or inactive runner");
        return {};
    }
    RoutineEntry e;
    e.id = nextRoutineId_++;
    e.runner = Ref<Behaviour>(runner);
    e.handle = routine.Release();
    // Set before the first step, so a stop requested from inside it only flags the entry and does
    // not destroy the executing coroutine.
    e.running = true;
    routines_.push_back(e);
    uint64_t id = e.id;
    Routine::Handle h = e.handle;
    h.resume();  // the first step runs inside the call
    // Found again by id, because the step may have started other routines and moved the entries.
    auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& r) { return r.id == id; });
    if (it != routines_.end()) {
        it->running = false;
        if (h.done() || it->stopped) FinishRoutine(*it);
    }
    return RoutineHandle{id};
}

// Can be called repeatedly. A running entry is only flagged; whoever resumed it calls again once
// the step returns, and the frame is destroyed then.
void Engine::FinishRoutine(RoutineEntry& e) {
    e.stopped = true;
    if (e.handle && !e.running) {
        Routine::Handle h = e.handle;
        // Cleared before destroy, so a destructor that stops routines cannot destroy the same
        // frame twice.
        e.handle = nullptr;
        h.destroy();  // may run destructors of captured state; nothing here refers to `e` after
    }
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == handle.id && !routines_[i].stopped) {
            FinishRoutine(routines_[i]);
            return;
        }
    }
}

void Engine::StopRoutines(Behaviour* runner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped) continue;
        Behaviour* r = e.runner.Get();
        // Also sweeps up routines whose runner no longer exists.
        if (r == runner || r == nullptr) FinishRoutine(routines_[i]);
    }
}

int Engine::RunningRoutineCount() const {
    int n = 0;
    for (auto& r : routines_)
        if (!r.stopped) ++n;
    return n;
}

bool Engine::RoutineReady(const Routine::promise_type& p) const {
    // A routine that suspends in frame 5 is ready in frame 6 at the earliest, even for a wait of
    // zero seconds.
    if (frameCount_ <= p.suspendFrame) return false;
    switch (p.wait) {
        case RoutineWait::None:
        case RoutineWait::NextFrame: return true;
        // time_ is a sum of float steps and may land a hair below the target; the tolerance saves
        // a needless extra frame. Scaled time is used, so a time scale of 0 holds these waits.
        case RoutineWait::Seconds: return time_ + 1e-9 >= p.resumeAtTime;
        case RoutineWait::Until: {
            bool ok = false;
            // No predicate counts as ready. One that throws leaves ok false and is asked again
            // next frame.
            Guarded("WaitUntil", [&] { ok = !p.until || p.until(); });
            return ok;
        }
    }
    return true;
}

void Engine::ResumeRoutines() {
    // Routines started while resuming wait for the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped) continue;
        Behaviour* runner = routines_[i].runner.Get();
        // An inactive runner ends its routines for good; they do not pause and continue on
        // reactivation.
        if (!runner || runner->IsDestroying() || !runner->gameObject()->ActiveInHierarchy()) {
            FinishRoutine(routines_[i]);
            continue;
        }
        if (!RoutineReady(routines_[i].handle.promise())) continue;
        routines_[i].running = true;
        Routine::Handle h = routines_[i].handle;
        h.resume();
        // the vector may have grown during the step: index again
        routines_[i].running = false;
        if (h.done() || routines_[i].stopped) FinishRoutine(routines_[i]);
    }
    CompactRoutines();
}

void Engine::CompactRoutines() {
    // An entry stopped in mid-step still has its handle and must stay until that step returns.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r.stopped && !r.handle; }),
                    routines_.end());
}

// Stores in the promise what RoutineReady later tests.
void Engine::SuspendCurrent(Routine::Handle h, RoutineWait wait, double resumeAt, std::function<bool()> until) {
    auto& p = h.promise();
    p.wait = wait;
    p.suspendFrame = frameCount_;
    p.resumeAtTime = resumeAt;
    p.until = std::move(until);
}

}  // namespace engine
