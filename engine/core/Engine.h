// The engine instance: owns every game object, runs the frame, keeps time and
// the staged routines. One instance at a time; static helpers (Time,
// GameObject::Create, Object::Destroy) reach it through Engine::Instance().
//
// One frame, in order:
//   1. poll       window and input events (modules)
//   2. time       deltaTime = clamped real delta (or the fixed step) x timeScale
//   3. physics    fixed-step simulation and contact notices (modules)
//   4. update     Start for new behaviours, then Update, in creation order
//   5. routines   staged routines resume
//   6. late       LateUpdate, in creation order
//   7. render     (modules; nothing in headless runs)
//   8. destroy    objects marked by Destroy go, children first
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

#include <chrono>
#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

struct EngineConfig {
    bool headless = true;
    /// Seconds per frame for deterministic runs; 0 uses real time.
    float fixedDeltaTime = 0.0f;
    /// Real deltas are clamped to this so a stall does not teleport things.
    float maxDeltaTime = 0.1f;
    uint32_t seed = 1;
};

/// Where in the frame the engine is (Idle between frames).
enum class FrameStage { Idle, Poll, Time, Physics, Update, Routines, LateUpdate, Render, Destroy };

/// A piece of the engine that takes part in the frame (physics, window, renderer).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void Poll() {}
    virtual void Physics(float /*deltaTime*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    /// Called before any object is destroyed at shutdown.
    virtual void Shutdown() {}
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance() { return instance_; }

    /// Runs one whole frame.
    void Step();
    /// Wall seconds the last frame took without its render stage: what the
    /// game itself costs, apart from drawing (and, where drawing waits, the GPU).
    double LastStepSeconds() const { return lastStepSeconds_; }
    /// Runs frames until `frames` have run (0 = until quit is requested).
    void Run(int frames);
    /// Ends the run after this frame; a non-zero `exitCode` is what the program returns.
    void RequestQuit(int exitCode = 0) {
        quitRequested_ = true;
        if (exitCode != 0) exitCode_ = exitCode;
    }
    bool QuitRequested() const { return quitRequested_; }
    /// 0 unless a quit asked for another status.
    int ExitCode() const { return exitCode_; }

    const EngineConfig& Config() const { return config_; }

    // Time (see Time for the static view).
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double TimeSinceStart() const { return time_; }
    double UnscaledTimeSinceStart() const { return unscaledTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    uint64_t FrameCount() const { return frameCount_; }
    /// True while Step runs (between frames it is false).
    bool InFrame() const { return inFrame_; }
    FrameStage Stage() const { return stage_; }
    void SetFixedDeltaTime(float dt) { config_.fixedDeltaTime = dt; }
    /// The unscaled step of a frame that measured `measuredSeconds` since the
    /// last one: the fixed step when set; 1/60 s on the first frame; else the
    /// measure, at most maxDeltaTime (0 for a negative or non-finite measure).
    static float FrameDeltaTime(float measuredSeconds, const EngineConfig& config, bool firstFrame);

    // Modules: owned by the engine, called in the order they were added.
    template <typename T, typename... Args>
    T* AddModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = m.get();
        modules_.push_back({std::type_index(typeid(T)), std::move(m)});
        return raw;
    }
    template <typename T>
    T* GetModule() const {
        for (auto& e : modules_)
            if (auto* t = dynamic_cast<T*>(e.module.get())) return t;
        return nullptr;
    }

    /// Every live root object (no parent), in creation order.
    void GetRootObjects(std::vector<GameObject*>& out) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    /// Destroys (deferred) every root object that does not survive scene changes.
    void DestroySceneObjects();
    /// First active object with that name; null when none.
    GameObject* Find(std::string_view name) const;

    // Staged routines.
    RoutineHandle StartRoutine(Behaviour* runner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Behaviour* runner);
    int RunningRoutineCount() const;

    // Internal: called by GameObject / Object.
    GameObject* CreateObject(std::string name);
    void RegisterBehaviour(Behaviour* b);
    void MarkForDestroy(Object* obj);
    void MarkForRecycle(GameObject* go);
    void DestroyNow(Object* obj);
    void SuspendCurrent(Routine::Handle h, RoutineWait wait, double resumeAt, std::function<bool()> until);

private:
    struct ModuleEntry {
        std::type_index type;
        std::unique_ptr<EngineModule> module;
    };
    struct RoutineEntry {
        uint64_t id;
        Ref<Behaviour> runner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };

    void AdvanceTime();
    void UpdatePhase();
    void ResumeRoutines();
    void LateUpdatePhase();
    void DestroyMarked();
    void DestroyGameObject(GameObject* go);
    void RecycleGameObject(GameObject* go);
    /// Sets or lifts the destroying mark of `go`, its components and its subtree.
    static void MarkSubtree(GameObject* go, bool destroying);
    void DestroyComponent(Component* c);
    void TearDownBehaviour(Behaviour* b);
    void FinishRoutine(RoutineEntry& e);
    bool RoutineReady(const Routine::promise_type& p) const;
    void CompactRoutines();

    static Engine* instance_;
    EngineConfig config_;
    std::vector<ModuleEntry> modules_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<Ref<Object>> destroyBatch_;  ///< the entries DestroyMarked is working through
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;

    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool inFrame_ = false;
    FrameStage stage_ = FrameStage::Idle;
    bool shuttingDown_ = false;
    std::chrono::steady_clock::time_point startClock_;
    std::chrono::steady_clock::time_point lastClock_;
    double lastStepSeconds_ = 0;
};

/// Read-only view of the running engine's clock.
class Time {
public:
    /// Seconds of scaled game time this frame.
    static float DeltaTime() { return Engine::Instance() ? Engine::Instance()->DeltaTime() : 0.0f; }
    static float UnscaledDeltaTime() {
        return Engine::Instance() ? Engine::Instance()->UnscaledDeltaTime() : 0.0f;
    }
    /// Scaled seconds since the engine started.
    static float TimeSinceStart() {
        return Engine::Instance() ? static_cast<float>(Engine::Instance()->TimeSinceStart()) : 0.0f;
    }
    static float UnscaledTime() {
        return Engine::Instance() ? static_cast<float>(Engine::Instance()->UnscaledTimeSinceStart()) : 0.0f;
    }
    static float TimeScale() { return Engine::Instance() ? Engine::Instance()->TimeScale() : 1.0f; }
    static void SetTimeScale(float s) {
        if (Engine::Instance()) Engine::Instance()->SetTimeScale(s);
    }
    static uint64_t FrameCount() { return Engine::Instance() ? Engine::Instance()->FrameCount() : 0; }
};

}  // namespace engine
