/*
 * Keeps tweens and sequences in a pool of reusable slots and advances them from one shared
 * manager. Creating a tween fills a slot, chained settings write into it, and Update adds time to
 * each top-level clock and renders the tween there: start value read once, time turned into loop
 * progress, progress eased, result passed to the setter. A sequence renders its own children at
 * times relative to their place in its timeline. Setters and callbacks may create or kill tweens
 * at any moment, so a kill only marks and queues a slot, and the slot is recycled when the
 * outermost tween code has returned. The manager takes no lock, so calls must not overlap across
 * threads.
 */
#include "tween/Tweens.h"

#include "tween/TweenRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace tween {

using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

// Means "no slot" in two places: a core without a parent sequence, and a timeline entry that holds
// a callback instead of a tween.
constexpr uint32_t kNoParent = UINT32_MAX;
/// Loops a sequence may run through in one update; past that it skips ahead.
constexpr int kMaxSequenceWrapsPerUpdate = 64;

// Selects how Apply turns progress into a value. Sequence writes no value of its own and is
// rendered by RenderSequence.
enum class Plug : uint8_t { Vector, Punch, Shake, Sequence };

// One item on a sequence's timeline, holding either a child tween or a callback.
struct Entry {
    // Seconds from the start of the timeline, the sequence's own delay not included.
    float start = 0;
    uint32_t child = kNoParent;  ///< pool index of a tween, or kNoParent for a callback
    std::function<void()> callback;
};

/// One pooled tween or sequence. Reset on release; its lists keep their storage.
struct Core {
    uint32_t serial = 0;  ///< 0 while free
    Plug plug = Plug::Vector;
    // Takes effect at once, while the serial and the callables stay in place until Release, so a
    // step still on the stack can finish reading its slot.
    bool killed = false;
    bool started = false;    ///< start value read (delay over)
    bool completed = false;  ///< on-complete fired or due
    bool paused = false;
    bool unscaled = false;
    // Read for Vector tweens only, when Startup turns the offset in `to` into an absolute end
    // value.
    bool relative = false;
    bool pendingComplete = false;  ///< Kill(true) asked while its own step was running
    // A counter, because on-complete can run nested inside a step. Above zero, Kill(true) is put
    // off until the step has returned.
    int busy = 0;                  ///< its step is on the stack
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  ///< < 0 forever
    // Length of one loop; for a sequence it grows as entries are added.
    float duration = 0;
    float delay = 0;
    // The tween's own clock in seconds, delay included. A sequence overwrites it in its children
    // at each render.
    double elapsed = 0;
    int id = 0;
    const void* target = nullptr;
    // Tells "no lifetime was given" from "the lifetime object is gone"; the reference alone reads
    // null in both cases.
    bool hasLife = false;
    engine::Ref<engine::Object> life;
    uint32_t parent = kNoParent;

    // Punch and Shake use only `from`; they end where they began.
    Vector4 from{0}, to{0};
    // punch
    Vector3 punch{0};
    int vibrato = 0;
    float elasticity = 0;
    // shake: offsets of the path points, the last one is zero
    std::vector<Vector3> path;
    bool snapping = false;

    std::function<Vector4()> getter;
    std::function<void(const Vector4&)> setter;
    std::function<void()> onComplete, onUpdate;

    // sequence
    std::vector<Entry> entries;
    // Where Join places its tween. Appended callbacks and intervals leave it alone.
    float lastStart = 0;
    double seqPos = -1;  ///< timeline position last rendered in the current loop; -1 before start
    // Index of the loop being played; RenderSequence steps it up to the loop that the clock has
    // reached.
    int seqLoop = 0;
};

// Names a tween by slot and serial, so an entry that outlives its tween is recognised even after
// the slot is reused.
struct ActiveEntry {
    uint32_t index;
    uint32_t serial;
};

struct Manager {
    // Held by pointer so that a Core keeps its address when a callback creates tweens and the
    // vector grows.
    std::vector<std::unique_ptr<Core>> slots;
    std::vector<uint32_t> freeList;
    // Top-level tweens in creation order. Dead and adopted entries stay until Update compacts the
    // list.
    std::vector<ActiveEntry> active;
    std::vector<uint32_t> pendingRelease;
    // Never handed out as 0, which marks a free slot and the null handle.
    uint32_t nextSerial = 1;
    int depth = 0;  ///< tween code on the stack; releases wait until it is 0
    Ease defaultEase = Ease::OutQuad;
    engine::Ref<TweenRunner> runner;
};

Manager& M() {
    static Manager m;
    return m;
}

// Finds the core a handle names, killed or not. If slot 3 was released and reused with serial 25,
// a handle {3, 17} gets null.
Core* Slot(uint32_t index, uint32_t serial) {
    Manager& m = M();
    if (serial == 0 || index >= m.slots.size()) return nullptr;
    Core* c = m.slots[index].get();
    return c->serial == serial ? c : nullptr;
}

/// Live and controllable on its own (not part of a sequence).
Core* Live(uint32_t index, uint32_t serial) {
    // A sequence's child passes too, so callers that must refuse one test `parent` themselves.
    Core* c = Slot(index, serial);
    return c && !c->killed ? c : nullptr;
}

void Release(uint32_t index);

void FlushReleases() {
    Manager& m = M();
    // A release may run destructors of captured state that kill more tweens.
    while (!m.pendingRelease.empty()) {
        // Taken off the list before Release runs: a kill from a destructor opens its own Busy
        // scope and flushes this same list from inside.
        uint32_t index = m.pendingRelease.back();
        m.pendingRelease.pop_back();
        Release(index);
    }
}

/// Marks tween code as running; releases wait until the outermost scope ends.
struct Busy {
    Busy() { ++M().depth; }
    ~Busy() {
        if (--M().depth == 0) FlushReleases();
    }
    // A copy would lower the depth twice for one increment and release slots still in use.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// Empties a slot and its children and returns them to the free list. A slot whose serial is
// already 0 is left alone, so it cannot enter the list twice.
void Release(uint32_t index) {
    Manager& m = M();
    Core& c = *m.slots[index];
    if (c.serial == 0) return;
    c.serial = 0;  // first: nothing reached from the children's release may use it
    for (Entry& e : c.entries)
        if (e.child != kNoParent) Release(e.child);
    // Move the callables out first: destroying their captures may re-enter the manager.
    auto getter = std::move(c.getter);
    auto setter = std::move(c.setter);
    auto onComplete = std::move(c.onComplete);
    auto onUpdate = std::move(c.onUpdate);
    // A moved-from std::function has an unspecified state, so each one is emptied explicitly
    // before the slot is reused.
    c.getter = nullptr;
    c.setter = nullptr;
    c.onComplete = nullptr;
    c.onUpdate = nullptr;
    c.entries.clear();
    c.path.clear();
    c.life.Reset();
    c.hasLife = false;
    c.target = nullptr;
    c.parent = kNoParent;
    // The last touch of the slot. The moved-out callables die after this, and a tween created by
    // one of their destructors may already take this slot.
    m.freeList.push_back(index);
}

// Marks the whole subtree at once, so loops further up the stack see the kill at their next check.
void MarkTree(Core& c) {
    c.killed = true;
    for (Entry& e : c.entries)
        if (e.child != kNoParent) MarkTree(*M().slots[e.child]);
}

// Queues the slot without freeing it; the outermost Busy scope does that when it ends. The early
// return keeps a slot from being queued twice.
void MarkKilled(uint32_t index) {
    Manager& m = M();
    Core& c = *m.slots[index];
    if (c.killed || c.serial == 0) return;
    MarkTree(c);
    // Children go back to the pool with their sequence.
    if (c.parent == kNoParent) m.pendingRelease.push_back(index);
}

bool LifeOk(const Core& c) {
    return !c.hasLife || c.life.Get() != nullptr;
}

/// Full length of one run, delay included; infinite for endless loops.
double Span(const Core& c) {
    // The delay counts once, not per loop: delay 0.5 and duration 1 with 3 loops give 3.5 seconds.
    if (c.loops < 0) return INFINITY;
    return c.delay + static_cast<double>(c.duration) * c.loops;
}

// Runs once per tween, when its delay is over. Rewind leaves `started` set, so a relative end of 3
// from a start of 2 becomes 5 and is not shifted again in later loops of a sequence.
void Startup(Core& c) {
    c.started = true;
    if (c.plug == Plug::Sequence) return;
    if (c.getter) c.from = c.getter();
    if (c.relative && c.plug == Plug::Vector) c.to += c.from;
}

// For example, vibrato 4, elasticity 0.5 and t = 0.375 give x = 1.5, so k = 1 and f = 0.5. The
// height is 3/4, the sign is -0.5 and the sine is 1, so the offset is -0.375 of the punch.
Vector3 PunchOffset(const Core& c, float t) {
    // Half-swings of falling height: out by the full punch, back past the start by
    // `elasticity` of the next height, and so on, ending at zero.
    const int n = std::max(1, c.vibrato);
    const float x = t * n;
    // An overshooting curve can pass t above 1. The clamp then stays on the last half-swing, so
    // the height never drops to zero or below.
    const int k = std::min(n - 1, static_cast<int>(x));
    const float f = x - k;
    const float height = static_cast<float>(n - k) / n;
    const float sign = (k % 2 == 0) ? 1.0f : -c.elasticity;
    return c.punch * (height * sign * std::sin(f * engine::kPi));
}

Vector3 ShakeOffset(const Core& c, float t) {
    const size_t n = c.path.size();
    if (n == 0) return Vector3(0);
    // Segment i runs from point i-1 (the start for i = 0) to point i.
    const float x = t * n;
    // Keeps the index inside the path when t reaches or passes 1. With 4 points, t = 0.6 gives x =
    // 2.4: segment 2, 40% of the way from point 1 to point 2.
    const size_t i = std::min(n - 1, static_cast<size_t>(x));
    const float f = x - i;
    Vector3 a = i == 0 ? Vector3(0) : c.path[i - 1];
    Vector3 v = a + (c.path[i] - a) * f;
    // Rounds the offset and not the final position, so a start value between whole units keeps its
    // fraction.
    if (c.snapping) v = glm::round(v);
    return v;
}

/// Writes the value at loop progress `frac` (0..1, before easing).
void Apply(Core& c, float frac) {
    // A tween without a setter still runs its clock and fires its callbacks.
    if (!c.setter) return;
    // Taken from the raw progress and not the eased one, since an overshooting curve can pass 1
    // well before the end.
    const bool end = frac >= 1.0f;
    const float e = Evaluate(c.ease, frac);
    switch (c.plug) {
        case Plug::Vector:
            // The end value is written as stored, so rounding in the interpolation cannot leave
            // the tween slightly off.
            c.setter(end ? c.to : (e <= 0.0f ? c.from : c.from + (c.to - c.from) * e));
            break;
        case Plug::Punch: {
            // `from` holds the start rotation (x, y, z, w); the end is exactly it.
            if (end || e <= 0.0f) {
                c.setter(c.from);
                break;
            }
            // The constructor takes w first, while the packed vector keeps it last.
            Quaternion start(c.from.w, c.from.x, c.from.y, c.from.z);
            // The offset multiplies on the right, so the punch turns about the axes of the start
            // rotation.
            Quaternion q = start * engine::Euler(PunchOffset(c, e));
            c.setter(Vector4(q.x, q.y, q.z, q.w));
            break;
        }
        case Plug::Shake:
            if (end || e <= 0.0f)
                c.setter(c.from);
            else
                c.setter(c.from + Vector4(ShakeOffset(c, e), 0.0f));
            break;
        case Plug::Sequence:
            break;
    }
}

/// Loop progress at loop-local time; Yoyo runs odd loops backwards.
float LoopFrac(const Core& c, double tl, bool& done) {
    done = false;
    if (c.duration <= 0.0f) {
        done = true;
        // A zero-length tween finishes in its first render. An even number of Yoyo loops ends back
        // on the start value, hence 0.
        return (c.loopType == LoopType::Yoyo && c.loops > 0 && c.loops % 2 == 0) ? 0.0f : 1.0f;
    }
    // With duration 2 and 3 loops, a time of 2.5 gives loop 1 at 0.25, or 0.75 when Yoyo flips it.
    // A time of 6 gives loop 3, which is past the end.
    double li = std::floor(tl / c.duration);
    float frac;
    if (c.loops >= 0 && li >= c.loops) {
        done = true;
        // Stays on the last loop at full progress instead of opening a new one at 0. With 2 Yoyo
        // loops the last index is 1, so the flip below ends the tween on its start value.
        li = c.loops - 1;
        frac = 1.0f;
    } else {
        frac = static_cast<float>((tl - li * c.duration) / c.duration);
    }
    if (c.loopType == LoopType::Yoyo && static_cast<long long>(li) % 2 == 1) frac = 1.0f - frac;
    return frac;
}

// Declared ahead because rendering is recursive: RenderAt plays a sequence, and AdvanceSequence
// calls RenderAt for each child.
bool RenderAt(uint32_t index, double t);
void CompleteNow(uint32_t index);

void RewindSequence(Core& c);

/// Puts a child back to its start for the next loop of its sequence.
void Rewind(Core& c) {
    c.completed = false;
    c.elapsed = 0;
    if (c.plug == Plug::Sequence) {
        RewindSequence(c);
        return;
    }
    // A child that has not started has written nothing, so there is nothing to put back.
    if (c.started && LifeOk(c)) Apply(c, 0.0f);
}

void RewindSequence(Core& c) {
    Manager& m = M();
    // Later entries first, so the earliest writer of a value wins.
    for (size_t i = c.entries.size(); i-- > 0;)
        if (c.entries[i].child != kNoParent) Rewind(*m.slots[c.entries[i].child]);
    // Below every entry's start time, so callbacks placed at 0 fire again in the next loop.
    c.seqPos = -1;
}

/// Plays the current loop of a sequence from its last position to `q`.
/// Returns false when the sequence was killed on the way (or a child lost its target).
bool AdvanceSequence(uint32_t index, double q) {
    Manager& m = M();
    Core* c = m.slots[index].get();
    // Callbacks fire in the window after p up to and including q. One at 1.0 fires when the
    // position moves from 0.9 to 1.0, and not again on the move from 1.0 to 1.1.
    const double p = c->seqPos;
    const uint32_t serial = c->serial;
    for (size_t i = 0; i < c->entries.size(); ++i) {
        Entry& e = c->entries[i];
        if (e.child == kNoParent) {
            if (p < e.start && e.start <= q && e.callback) e.callback();
        } else {
            Core& child = *m.slots[e.child];
            // Still contains the child's own delay, which RenderAt takes off.
            const double local = q - e.start;
            // Not reached yet (a rewound child already sits on its start value) or done.
            if (child.completed || local < 0) continue;
            if (!LifeOk(child)) {
                // The sequence is about its targets: one gone stops the whole of it.
                MarkKilled(index);
                // The position is not advanced, and the caller stops rendering this sequence.
                return false;
            }
            child.elapsed = std::max(0.0, local);
            RenderAt(e.child, child.elapsed);
        }
        // The callback or child just run may have killed this sequence, so the entries after it
        // must not play.
        if (c->serial != serial || c->killed) return false;
    }
    c->seqPos = q;
    return true;
}

/// Renders a sequence at its own time `t` (delay included). Returns true when done.
bool RenderSequence(uint32_t index, double t) {
    Manager& m = M();
    Core* c = m.slots[index].get();
    // Until the delay is over no entry is played, not even those at 0.
    if (t < c->delay && !c->started) return false;
    if (!c->started) Startup(*c);
    const double tl = std::max(0.0, t - c->delay);
    const double dur = c->duration;
    long long li = 0;
    double lt = 0;
    bool done = false;
    if (dur <= 0) {
        done = true;
    } else {
        li = static_cast<long long>(std::floor(tl / dur));
        if (c->loops >= 0 && li >= c->loops) {
            li = c->loops - 1;
            // Uses the full length and not 0, so the last loop plays to its end. With length 2 and
            // 3 loops, a time of 6.5 gives loop 2 at position 2.
            lt = dur;
            done = true;
        } else {
            lt = tl - li * dur;
        }
    }
    int wraps = 0;
    // Finishes each loop that the clock has passed before playing the current one, so no callback
    // is lost at a loop boundary. With length 2, going from loop 1 to a time of 4.5 plays loop 1
    // to its end, rewinds, then plays loop 2 to 0.5.
    while (c->seqLoop < li) {
        // Bounds the work when a very short sequence meets a long frame. The loops skipped here
        // fire no callbacks.
        if (wraps++ >= kMaxSequenceWrapsPerUpdate) {
            RewindSequence(*c);
            c->seqLoop = static_cast<int>(std::min<long long>(li, INT32_MAX));
            break;
        }
        if (!AdvanceSequence(index, dur)) return false;
        RewindSequence(*c);
        ++c->seqLoop;
    }
    if (!AdvanceSequence(index, lt)) return false;
    return done;
}

/// Renders tween `index` at its own time `t`; fires on-update and, at the end, on-complete.
/// Returns true when it has completed.
bool RenderAt(uint32_t index, double t) {
    Manager& m = M();
    Core* c = m.slots[index].get();
    const uint32_t serial = c->serial;
    bool done;
    ++c->busy;
    if (c->plug == Plug::Sequence) {
        done = RenderSequence(index, t);
    } else if (t < c->delay && !c->started) {
        // Leaves before on-update, since a waiting tween has written nothing.
        --c->busy;
        return false;
    } else {
        if (!c->started) Startup(*c);
        float frac = LoopFrac(*c, std::max(0.0, t - c->delay), done);
        Apply(*c, frac);
    }
    if (c->serial == serial && !c->killed && c->onUpdate) c->onUpdate();
    --c->busy;
    // A tween killed by its setter or by on-update does not go on to fire on-complete.
    if (c->serial != serial || c->killed) return false;
    if (done && !c->completed) {
        // Set before the handler runs, so a Kill(true) from inside on-complete only kills and does
        // not fire it again.
        c->completed = true;
        if (c->onComplete) {
            ++c->busy;
            c->onComplete();
            --c->busy;
        }
    }
    return done;
}

/// Jumps to the end of the last loop (or, looping forever, of this loop) and fires on-complete.
void CompleteNow(uint32_t index) {
    Manager& m = M();
    Core* c = m.slots[index].get();
    // A tween whose lifetime object is gone ends silently: no setter call and no on-complete.
    if (c->completed || c->killed || !LifeOk(*c)) return;
    const uint32_t serial = c->serial;
    ++c->busy;
    // A tween killed before its first step still needs its start value, as a relative end is
    // computed from it.
    if (!c->started) Startup(*c);
    if (c->plug == Plug::Sequence) {
        // Plays what is left of the current loop, so callbacks not yet passed fire and children
        // land on their ends.
        AdvanceSequence(index, c->duration);
    } else {
        bool yoyoBack = c->loopType == LoopType::Yoyo && c->loops > 0 && c->loops % 2 == 0;
        Apply(*c, yoyoBack ? 0.0f : 1.0f);
        if (c->serial == serial && !c->killed && c->onUpdate) c->onUpdate();
    }
    --c->busy;
    // The setter, on-update or a sequence entry may have killed the tween meanwhile.
    if (c->serial != serial || c->killed || c->completed) return;
    c->completed = true;
    if (c->onComplete) {
        ++c->busy;
        c->onComplete();
        --c->busy;
    }
}

void KillCore(uint32_t index, bool complete) {
    Manager& m = M();
    Core* c = m.slots[index].get();
    if (c->killed) return;
    if (complete && !c->completed) {
        if (c->busy > 0) {
            // Asked from inside its own step: it finishes right after that step.
            c->pendingComplete = true;
            return;
        }
        // May run user code that kills this same tween; the MarkKilled that follows then does
        // nothing.
        CompleteNow(index);
    }
    MarkKilled(index);
}

/// Guards user code: a throwing callback stops its tween instead of the frame.
template <typename F>
bool Guarded(uint32_t index, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& ex) {
        engine::Log::Error("A tween callback failed: {}", ex.what());
    } catch (...) {
        engine::Log::Error("A tween callback failed");
    }
    // The slot is still this tween's, because the callers hold a Busy scope and nothing is
    // released before it ends.
    Core& c = *M().slots[index];
    // The exception skipped the decrements in the frames it unwound.
    c.busy = 0;
    // The index is that of the top-level tween, so an exception in one child stops the whole
    // sequence.
    if (c.serial != 0) MarkKilled(index);
    return false;
}

void EnsureRunner() {
    Manager& m = M();
    // Checked at each allocation, so a runner that has gone is replaced. With no engine instance
    // none is made, and tweens advance only when Tweens::Update is called directly.
    if (m.runner.Get() || !engine::Engine::Instance()) return;
    engine::GameObject* go = engine::GameObject::Create("[Tweens]");
    if (!go) return;
    engine::GameObject::DontDestroyOnLoad(go);
    m.runner = engine::Ref<TweenRunner>(go->AddComponent<TweenRunner>());
}

uint32_t Allocate(Plug plug) {
    Manager& m = M();
    uint32_t index;
    if (!m.freeList.empty()) {
        index = m.freeList.back();
        m.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(m.slots.size());
        m.slots.push_back(std::make_unique<Core>());
    }
    Core& c = *m.slots[index];
    // The unsigned counter wraps to 0 in the end; that value is skipped because it means "free".
    if (m.nextSerial == 0) m.nextSerial = 1;
    c.serial = m.nextSerial++;
    c.plug = plug;
    // Resets what the last user of the slot left in the plain fields; Release has already emptied
    // the callables and lists.
    c.killed = c.started = c.completed = c.paused = c.unscaled = c.relative = c.pendingComplete = false;
    c.busy = 0;
    // RenderSequence does not read the ease; the children apply their own.
    c.ease = plug == Plug::Sequence ? Ease::Linear : m.defaultEase;
    c.loopType = LoopType::Restart;
    c.loops = 1;
    c.duration = 0;
    c.delay = 0;
    c.elapsed = 0;
    c.id = 0;
    c.target = nullptr;
    c.hasLife = false;
    c.parent = kNoParent;
    c.from = c.to = Vector4(0);
    c.punch = Vector3(0);
    c.vibrato = 0;
    c.elasticity = 0;
    c.snapping = false;
    c.lastStart = 0;
    c.seqPos = -1;
    c.seqLoop = 0;
    m.active.push_back({index, c.serial});
    EnsureRunner();
    return index;
}

float SaneSeconds(float s) {
    // Negative, infinite and NaN times become 0, which keeps durations, delays and timeline
    // positions finite and ordered.
    return std::isfinite(s) && s > 0 ? s : 0.0f;
}

void SetLife(Core& c, engine::Object* lifetime) {
    c.hasLife = lifetime != nullptr;
    c.life = engine::Ref<engine::Object>(lifetime);
}

/// A sequence under construction; null (with an error) once it has started.
Core* Editable(uint32_t index, uint32_t serial, const char* what) {
    Core* c = Live(index, serial);
    if (!c) return nullptr;
    if (c->plug != Plug::Sequence) return nullptr;
    // A clock above zero also catches a sequence still waiting out its delay, when `started` is
    // not yet set.
    if (c->started || c->elapsed > 0) {
        engine::Log::Error("Sequence::{} refused: the sequence has already started", what);
        return nullptr;
    }
    return c;
}

void InsertEntry(Core& seq, Entry e) {
    // Entries stay sorted by start time; equal times keep the order they were added in.
    auto it = std::upper_bound(seq.entries.begin(), seq.entries.end(), e.start,
                               [](float s, const Entry& x) { return s < x.start; });
    // Adding an entry at 1 to starts 0, 1, 1, 2 puts it just before the 2, and AdvanceSequence
    // plays entries in that order.
    seq.entries.insert(it, std::move(e));
}

bool AddChild(uint32_t seqIndex, uint32_t seqSerial, float at, const TweenRef& t, const char* what) {
    Manager& m = M();
    Core* seq = Editable(seqIndex, seqSerial, what);
    if (!seq) return false;
    Core* child = Live(t.Index(), t.Serial());
    if (!child) {
        engine::Log::Error("Sequence::{} refused: the tween is not active", what);
        return false;
    }
    if (child->parent != kNoParent) {
        engine::Log::Error("Sequence::{} refused: the tween is already in a sequence", what);
        return false;
    }
    // Walks from the sequence up through its ancestors. A cycle would make MarkTree and Release
    // recurse without end.
    for (uint32_t p = seqIndex; p != kNoParent; p = m.slots[p]->parent) {
        if (p == t.Index()) {
            engine::Log::Error("Sequence::{} refused: a sequence cannot contain itself", what);
            return false;
        }
    }
    if (child->loops < 0) {
        engine::Log::Error("Sequence::{}: a tween inside a sequence cannot loop forever; it runs once", what);
        child->loops = 1;
    }
    // A sequence drives its children from now on; their own clock restarts.
    child->parent = seqIndex;
    // The time collected as a top-level tween no longer counts; the position in the timeline
    // replaces it.
    child->elapsed = 0;
    child->paused = false;
    at = SaneSeconds(at);
    seq->lastStart = at;
    // A child at 1 with delay 0.5, duration 1 and 2 loops ends at 3.5, so a sequence of length 2
    // grows to 3.5. A child that ends earlier changes nothing.
    seq->duration = std::max(seq->duration, static_cast<float>(at + Span(*child)));
    InsertEntry(*seq, Entry{at, t.Index(), nullptr});
    return true;
}

}  // namespace

// ---- TweenRef ------------------------------------------------------------

bool TweenRef::IsActive() const {
    return Live(index_, serial_) != nullptr;
}

bool TweenRef::IsPlaying() const {
    Core* c = Live(index_, serial_);
    if (!c) return false;
    // A child counts as paused when any sequence above it is paused.
    for (Core* p = c; p; p = p->parent == kNoParent ? nullptr : M().slots[p->parent].get())
        if (p->paused) return false;
    return true;
}

void TweenRef::Kill(bool complete) const {
    Core* c = Live(index_, serial_);
    if (!c) return;
    if (c->parent != kNoParent) {
        engine::Log::Warning("Kill ignored: a tween inside a sequence is killed with its sequence");
        return;
    }
    // Opened before the kill and closed after it, so the slot is recycled only when Guarded has
    // finished with it.
    Busy busy;
    Guarded(index_, [&] { KillCore(index_, complete); });
}

void TweenRef::Pause() const {
    // Update adds no time to a paused top-level tween, so Play resumes from the same position.
    if (Core* c = Live(index_, serial_)) c->paused = true;
}

void TweenRef::Play() const {
    if (Core* c = Live(index_, serial_)) c->paused = false;
}

float TweenRef::Duration() const {
    Core* c = Live(index_, serial_);
    return c ? c->duration : 0.0f;
}

void TweenRef::DoSetEase(Ease ease) const {
    if (Core* c = Live(index_, serial_)) c->ease = ease;
}

void TweenRef::DoSetLoops(int loops, LoopType type) const {
    Core* c = Live(index_, serial_);
    if (!c) return;
    if (loops == 0) loops = 1;
    if (loops < 0) {
        if (c->parent != kNoParent) {
            engine::Log::Error("SetLoops: a tween inside a sequence cannot loop forever");
            return;
        }
        loops = -1;
    }
    // The sequence has already counted this tween's span in its own length, so changing the loops
    // now would leave the two out of step.
    if (c->parent != kNoParent) {
        engine::Log::Error("SetLoops ignored: the tween is already in a sequence");
        return;
    }
    c->loops = loops;
    // RenderSequence plays a timeline forwards only, so Yoyo is not stored for a sequence.
    c->loopType = c->plug == Plug::Sequence ? LoopType::Restart : type;
}

void TweenRef::DoSetDelay(float seconds) const {
    Core* c = Live(index_, serial_);
    if (!c) return;
    if (c->parent != kNoParent) {
        engine::Log::Error("SetDelay ignored: the tween is already in a sequence");
        return;
    }
    c->delay = SaneSeconds(seconds);
}

void TweenRef::DoSetTarget(const void* target) const {
    if (Core* c = Live(index_, serial_)) c->target = target;
}

void TweenRef::DoSetId(int id) const {
    if (Core* c = Live(index_, serial_)) c->id = id;
}

void TweenRef::DoSetLink(engine::Object* lifetime) const {
    if (Core* c = Live(index_, serial_)) SetLife(*c, lifetime);
}

void TweenRef::DoSetUnscaled(bool unscaled) const {
    if (Core* c = Live(index_, serial_)) c->unscaled = unscaled;
}

void TweenRef::DoSetRelative(bool relative) const {
    Core* c = Live(index_, serial_);
    // Startup applies the offset once, so a change after the start would have no effect.
    if (c && !c->started) c->relative = relative;
}

void TweenRef::DoOnComplete(std::function<void()> f) const {
    if (Core* c = Live(index_, serial_)) c->onComplete = std::move(f);
}

void TweenRef::DoOnUpdate(std::function<void()> f) const {
    if (Core* c = Live(index_, serial_)) c->onUpdate = std::move(f);
}

// ---- Sequence --------------------------------------------------------------

Sequence& Sequence::Append(const TweenRef& t) {
    // The current length includes intervals: after a 1 second tween and a 0.5 second interval, the
    // next tween starts at 1.5.
    if (Core* seq = Live(index_, serial_)) AddChild(index_, serial_, seq->duration, t, "Append");
    return *this;
}

Sequence& Sequence::Join(const TweenRef& t) {
    if (Core* seq = Live(index_, serial_)) AddChild(index_, serial_, seq->lastStart, t, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenRef& t) {
    AddChild(index_, serial_, atSeconds, t, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Stores no entry; the added length alone moves the next Append back.
    if (Core* seq = Editable(index_, serial_, "AppendInterval")) seq->duration += SaneSeconds(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    Core* seq = Editable(index_, serial_, "PrependInterval");
    if (!seq) return *this;
    const float s = SaneSeconds(seconds);
    // Shifting every start by the same amount keeps the entries sorted.
    for (Entry& e : seq->entries) e.start += s;
    seq->lastStart += s;
    seq->duration += s;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    // Placed at the very end of the timeline so far; it still fires there because the window in
    // AdvanceSequence includes its upper end.
    if (Core* seq = Editable(index_, serial_, "AppendCallback"))
        InsertEntry(*seq, Entry{seq->duration, kNoParent, std::move(f)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> f) {
    if (Core* seq = Editable(index_, serial_, "InsertCallback")) {
        const float at = SaneSeconds(atSeconds);
        // Stretches the timeline if needed, since a callback beyond its end would not be reached.
        seq->duration = std::max(seq->duration, at);
        InsertEntry(*seq, Entry{at, kNoParent, std::move(f)});
    }
    return *this;
}

// ---- Tweens ----------------------------------------------------------------

Tween Tweens::Vector4Tween(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                           Vector4 end, float duration, engine::Object* lifetime, const void* target) {
    uint32_t index = Allocate(Plug::Vector);
    Core& c = *M().slots[index];
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    c.to = end;
    c.duration = SaneSeconds(duration);
    SetLife(c, lifetime);
    // Without an explicit target the lifetime object serves as the key, so Tweens::Kill on that
    // object finds the tween.
    c.target = target ? target : lifetime;
    return Tween(index, c.serial);
}

// The getter and setter exchange the rotation as a quaternion in x, y, z, w order, which Apply
// unpacks.
Tween Tweens::PunchRotationPacked(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                                  Vector3 punchDegrees, float duration, int vibrato, float elasticity,
                                  engine::Object* lifetime, const void* target) {
    uint32_t index = Allocate(Plug::Punch);
    Core& c = *M().slots[index];
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    c.punch = punchDegrees;
    // Zero is allowed here; PunchOffset raises it to one half-swing.
    c.vibrato = std::max(0, vibrato);
    c.elasticity = engine::Clamp01(elasticity);
    c.duration = SaneSeconds(duration);
    SetLife(c, lifetime);
    c.target = target ? target : lifetime;
    return Tween(index, c.serial);
}

// Fixes the whole random path at creation and adds it to the start position at render time, so
// each loop repeats the same shake.
Tween Tweens::Shake(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut, engine::Object* lifetime, const void* target) {
    uint32_t index = Allocate(Plug::Shake);
    Core& c = *M().slots[index];
    // Wrapped only when present: a lambda around an empty function would look callable to Startup
    // and then throw.
    if (getter) c.getter = [g = std::move(getter)] { return Vector4(g(), 0.0f); };
    if (setter) c.setter = [s = std::move(setter)](const Vector4& v) { s(Vector3(v)); };
    c.duration = SaneSeconds(duration);
    c.snapping = snapping;
    // The path is drawn now, from the engine's seeded stream, so runs repeat.
    // Each point turns back from the previous one by up to `randomness` degrees.
    const int points = std::max(2, static_cast<int>(std::max(0, vibrato) * c.duration));
    // 0 turns each point straight back and 180 allows any angle. NaN would pass through a clamp,
    // so it is replaced first.
    randomness = engine::Clamp(std::isfinite(randomness) ? randomness : 0.0f, 0.0f, 180.0f);
    auto& rng = engine::Random::Global();
    auto randomUnit = [&rng] {
        float z = rng.Range(-1.0f, 1.0f);
        float a = rng.Range(0.0f, 2 * engine::kPi);
        // A uniform height with a uniform angle spreads directions evenly over the sphere. The max
        // guards the root against a slightly negative rounding result.
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vector3(r * std::cos(a), r * std::sin(a), z);
    };
    Vector3 dir = randomUnit();
    // Vibrato 10 over 0.5 seconds gives 5 points: four drawn in the loop and the closing zero. The
    // minimum of 2 leaves one point out and one back.
    c.path.reserve(points);
    for (int k = 0; k < points - 1; ++k) {
        if (k > 0) {
            // An axis at right angles to `dir` makes the random angle the full deviation from
            // straight back.
            Vector3 axis = engine::Normalized(engine::Cross(dir, randomUnit()));
            if (engine::SqrMagnitude(axis) < 0.5f)
                axis = engine::Normalized(engine::Cross(dir, engine::vec3::up));
            // Reached when `dir` itself lies along up, and right is then at right angles to it.
            if (engine::SqrMagnitude(axis) < 0.5f) axis = engine::vec3::right;
            dir = engine::AngleAxis(rng.Range(-randomness, randomness), axis) * -dir;
        }
        // With 5 points the amplitudes are 1, 0.8, 0.6 and 0.4, before the final zero.
        const float amplitude = fadeOut ? 1.0f - static_cast<float>(k) / points : 1.0f;
        // Strength multiplies per axis, so a zero component keeps that axis still.
        c.path.push_back(dir * strength * amplitude);
    }
    c.path.push_back(Vector3(0));
    SetLife(c, lifetime);
    c.target = target ? target : lifetime;
    return Tween(index, c.serial);
}

Sequence Tweens::NewSequence() {
    uint32_t index = Allocate(Plug::Sequence);
    return Sequence(index, M().slots[index]->serial);
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    Manager& m = M();
    Busy busy;
    // Tweens created during this pass wait for the next one.
    const size_t n = m.active.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because a callback that creates a tween can reallocate the list.
        const ActiveEntry a = m.active[i];
        Core* c = Slot(a.index, a.serial);
        // Children are skipped because their sequence renders them; advancing them here as well
        // would move them twice.
        if (!c || c->killed || c->parent != kNoParent || c->paused) continue;
        if (!LifeOk(*c)) {
            MarkKilled(a.index);
            continue;
        }
        const float dt = c->unscaled ? unscaledDeltaTime : deltaTime;
        // A negative or non-finite step adds no time, so the clock never runs backwards.
        c->elapsed += std::isfinite(dt) && dt > 0 ? dt : 0.0f;
        bool done = false;
        Guarded(a.index, [&] { done = RenderAt(a.index, c->elapsed); });
        // Looked up again, since the step may have killed the tween.
        c = Slot(a.index, a.serial);
        if (!c || c->killed) continue;
        if (c->pendingComplete) {
            c->pendingComplete = false;
            Guarded(a.index, [&] { CompleteNow(a.index); });
            // Set even if CompleteNow found the tween already completed, so the requested kill
            // still happens.
            done = true;
        }
        if (done) MarkKilled(a.index);
    }
    // Drop finished, killed and adopted entries, in place.
    size_t w = 0;
    // Covers tweens added during the pass too, and keeps the order: with B dead, A, B, C and a new
    // D become A, C, D.
    for (size_t i = 0; i < m.active.size(); ++i) {
        const ActiveEntry a = m.active[i];
        Core* c = Slot(a.index, a.serial);
        if (c && !c->killed && c->parent == kNoParent) m.active[w++] = a;
    }
    m.active.resize(w);
}

namespace {
template <typename Pred>
int KillWhere(Pred pred, bool complete) {
    Manager& m = M();
    Busy busy;
    int count = 0;
    // Fixed before the loop, so tweens created by on-complete handlers during the kill are spared.
    const size_t n = m.active.size();
    for (size_t i = 0; i < n; ++i) {
        const ActiveEntry a = m.active[i];
        Core* c = Slot(a.index, a.serial);
        if (!c || c->killed || c->parent != kNoParent || !pred(*c)) continue;
        // Also counts tweens whose completion is put off because their own step is running.
        ++count;
        Guarded(a.index, [&] { KillCore(a.index, complete); });
    }
    return count;
}
}  // namespace

int Tweens::Kill(const void* target, bool complete) {
    // Tweens without a target store null, so matching null would kill all of those.
    if (!target) return 0;
    return KillWhere([target](const Core& c) { return c.target == target; }, complete);
}

int Tweens::KillById(int id, bool complete) {
    // A tween that was given no id carries 0, so KillById(0) reaches those as well.
    return KillWhere([id](const Core& c) { return c.id == id; }, complete);
}

int Tweens::KillAll(bool complete) {
    // Sequences take their children with them, so the children are not counted.
    return KillWhere([](const Core&) { return true; }, complete);
}

bool Tweens::IsTweening(const void* target) {
    if (!target) return false;
    for (const ActiveEntry& a : M().active) {
        Core* c = Slot(a.index, a.serial);
        if (c && !c->killed && c->parent == kNoParent && c->target == target) return true;
    }
    return false;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (const ActiveEntry& a : M().active) {
        Core* c = Slot(a.index, a.serial);
        // A sequence counts as one, however many children it holds.
        if (c && !c->killed && c->parent == kNoParent) ++n;
    }
    return n;
}

int Tweens::PoolSize() {
    // Slots are reused but never removed, so this is the largest number that was needed at once,
    // children included.
    return static_cast<int>(M().slots.size());
}

void Tweens::SetDefaultEase(Ease ease) {
    // Read when a tween is allocated, so existing tweens keep their curve.
    M().defaultEase = ease;
}

void Tweens::Clear() {
    Manager& m = M();
    {
        // The inner scope ends before the depth is tested below, so outside tween code the slots
        // are already released by then. No on-complete fires.
        Busy busy;
        for (const ActiveEntry& a : m.active)
            if (Core* c = Slot(a.index, a.serial); c && c->parent == kNoParent) MarkKilled(a.index);
    }
    // Called from a tween callback, the depth is above 0 and Update is still indexing this list;
    // its compaction drops the dead entries instead.
    if (m.depth == 0) m.active.clear();
}

}  // namespace tween
