/*
 * Turns a validated controller into index and hash tables, then plays it by writing local poses to
 * transforms. SetController builds the tables and calls Rebind, which merges the curves of all
 * states into one binding per path. Advance then picks a transition, moves the clocks, hands over
 * a finished blend and calls ApplyPose, in that order. The tables are indexed by positions in
 * controller_, so they have to be rebuilt together whenever it is replaced. A current_ of -1 means
 * there is nothing to play, and a next_ of -1 means no blend is running.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Value of a channel at `t` seconds: held before the first and after the last key.
Vector3 Sample(const std::vector<AnimatorKey>& keys, float t) {
    // The list must not be empty, since front() would be undefined; ApplyPose checks that before
    // every call.
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The strict comparison makes the later of two keys with equal times win, which allows
        // jumps: with times 0, 1, 1, 2 and t = 1, the search stops at the last key and starts from
        // the second of the pair. Between keys at 0.5 and 1.5, t = 0.75 gives f = 0.25.
        if (t < keys[i].time) {
            const AnimatorKey& a = keys[i - 1];
            const AnimatorKey& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

/// Time inside the loop of a state that has played `time` seconds.
float LocalTime(const AnimatorState& s, float time) {
    // A state that does not loop stays on its last pose, while a loop of 2 seconds played for 5 is
    // at 1. The length must be above 0, which Validate ensures.
    if (!s.loop) return std::min(time, s.length);
    return std::fmod(time, s.length);
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // The test against 0 keeps an empty info from matching an empty name, as both hash to 0.
    return shortNameHash != 0 && shortNameHash == Animator::StringToHash(name);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return tagHash != 0 && tagHash == Animator::StringToHash(tag);
}

int Animator::StringToHash(std::string_view name) {
    if (name.empty()) return 0;
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned gives the same hash whether or not plain char is signed. The
    // result is cast to int, so ids can be negative.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    if (h == 0) h = 1;  // 0 is kept for "no name"
    return static_cast<int>(h);
}

bool Animator::SetController(AnimatorController controller) {
    std::string problem = controller.Validate();
    if (!problem.empty()) {
        Log::Error("Animator on '{}': {}; it plays nothing", gameObject() ? gameObject()->Name() : "?",
                   problem);
        // An unsound controller is swapped for an empty one and the setup still runs to the end,
        // so no table or clock of the previous controller survives.
        controller = {};
    }
    controller_ = std::move(controller);
    stateData_.clear();
    for (const AnimatorState& s : controller_.states)
        stateData_.push_back({StringToHash(s.name), StringToHash(s.tag)});
    params_.clear();
    for (const AnimatorParameter& p : controller_.parameters)
        params_.push_back({StringToHash(p.name), p.defaultValue});
    auto stateIndex = [this](const std::string& name) {
        for (size_t i = 0; i < controller_.states.size(); ++i)
            if (controller_.states[i].name == name) return static_cast<int>(i);
        return -1;
    };
    // In these rows -1 as source stands for any state. An unknown source name would give the same
    // -1, so this relies on Validate having rejected such names.
    transitions_.clear();
    for (const AnimatorTransition& t : controller_.transitions)
        transitions_.push_back({t.from == AnimatorTransition::kAnyState ? -1 : stateIndex(t.from),
                                stateIndex(t.to), StringToHash(t.parameter), t.value, t.duration});
    // An empty defaultState is not found, and max turns that -1 into 0, the first state.
    current_ = controller_.states.empty() ? -1 : std::max(0, stateIndex(controller_.defaultState));
    currentTime_ = 0;
    next_ = -1;
    nextTime_ = transitionTime_ = transitionDuration_ = 0;
    Rebind();
    return problem.empty();
}

bool Animator::SetControllerJson(std::string_view text) {
    std::string error;
    AnimatorController c = AnimatorController::Parse(text, &error);
    SetController(std::move(c));
    // A failed parse yields an empty controller, which SetController accepts as sound, so success
    // has to be read from the error text.
    return error.empty();
}

void Animator::SetBool(int id, bool value) {
    for (Param& p : params_) {
        if (p.hash == id) {
            p.value = value;
            return;
        }
    }
    Log::Warning("Animator on '{}' has no parameter {}", gameObject() ? gameObject()->Name() : "?", id);
}

bool Animator::GetBool(int id) const {
    for (const Param& p : params_)
        if (p.hash == id) return p.value;
    return false;
}

AnimatorStateInfo Animator::Info(int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const AnimatorState& s = controller_.states[state];
    info.shortNameHash = stateData_[state].nameHash;
    info.tagHash = stateData_[state].tagHash;
    info.length = s.length;
    // A looping state counts on, so 5 seconds of a 2 second loop give 2.5; one that does not loop
    // stops at 1.
    info.normalizedTime = s.loop ? time / s.length : std::min(1.0f, time / s.length);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return layer == 0 ? Info(current_, currentTime_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return layer == 0 ? Info(next_, nextTime_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && next_ >= 0;
}

bool Animator::Resolve(Binding& b) {
    // The raw transform pointer is used only while owner still yields its object. Otherwise the
    // path is looked up again and the rest pose is taken afresh from what is found.
    if (b.owner.Get()) return true;
    b.transform = nullptr;
    Transform* root = transform();
    if (!root) return false;
    Transform* t = root->Find(b.path);
    if (!t) return false;
    b.transform = t;
    b.owner = Ref<GameObject>(t->gameObject());
    b.restPosition = t->LocalPosition();
    b.restRotation = t->LocalRotation();
    b.restScale = t->LocalScale();
    return true;
}

void Animator::Rebind() {
    bindings_.clear();
    for (const AnimatorState& s : controller_.states) {
        for (const AnimatorCurve& c : s.curves) {
            Binding* found = nullptr;
            for (Binding& b : bindings_)
                if (b.path == c.path) found = &b;
            if (!found) {
                Binding b;
                b.path = c.path;
                bindings_.push_back(std::move(b));
                found = &bindings_.back();
            }
            // The flags gather what any state animates on this path, so ApplyPose also writes the
            // channel in states that have no keys for it.
            found->position |= !c.position.empty();
            found->rotation |= !c.rotation.empty();
            found->scale |= !c.scale.empty();
        }
    }
    const size_t nb = bindings_.size();
    // One row per state, one column per binding: with 3 bindings, state 2 and binding 1 land at 7.
    // The bindings must be complete first, because their number is the row width. If a state names
    // a path twice, its later curve wins.
    curveIndex_.assign(controller_.states.size() * nb, -1);
    for (size_t s = 0; s < controller_.states.size(); ++s) {
        const auto& curves = controller_.states[s].curves;
        for (size_t c = 0; c < curves.size(); ++c)
            for (size_t b = 0; b < nb; ++b)
                if (bindings_[b].path == curves[c].path) curveIndex_[s * nb + b] = static_cast<int>(c);
    }
    for (Binding& b : bindings_) Resolve(b);
}

const AnimatorCurve* Animator::CurveOf(int state, size_t b) const {
    if (state < 0) return nullptr;
    int c = curveIndex_[state * bindings_.size() + b];
    return c < 0 ? nullptr : &controller_.states[state].curves[c];
}

void Animator::Advance(float seconds) {
    if (current_ < 0) return;
    // Negative, infinite or NaN time counts as 0; a transition can still start and the pose is
    // still written.
    const float dt = std::isfinite(seconds) && seconds > 0 ? seconds * speed_ : 0.0f;
    // 1. start a transition
    if (next_ < 0) {
        for (const TransitionData& t : transitions_) {
            // Skipping transitions into the current state stops an any-state transition from
            // restarting its own target on each update. Among the rest, the first match in
            // controller order wins.
            if ((t.from >= 0 && t.from != current_) || t.to == current_) continue;
            if (GetBool(t.parameterHash) != t.value) continue;
            next_ = t.to;
            nextTime_ = 0;
            transitionTime_ = 0;
            transitionDuration_ = t.duration;
            break;
        }
    }
    // 2. time
    currentTime_ += dt;
    if (next_ >= 0) {
        nextTime_ += dt;
        transitionTime_ += dt;
        // 3. a finished blend hands over
        if (transitionTime_ >= transitionDuration_) {
            current_ = next_;
            currentTime_ = nextTime_;
            next_ = -1;
        }
    }
    // 4. poses
    ApplyPose();
}

void Animator::ApplyPose() {
    const float w =
        next_ >= 0 && transitionDuration_ > 0 ? Clamp01(transitionTime_ / transitionDuration_) : 0.0f;
    const AnimatorState& cur = controller_.states[current_];
    const float tc = LocalTime(cur, currentTime_);
    const float tn = next_ >= 0 ? LocalTime(controller_.states[next_], nextTime_) : 0.0f;
    for (size_t b = 0; b < bindings_.size(); ++b) {
        Binding& bind = bindings_[b];
        if (!Resolve(bind)) continue;  // not there (yet): tried again next update
        const AnimatorCurve* a = CurveOf(current_, b);
        const AnimatorCurve* n = next_ >= 0 ? CurveOf(next_, b) : nullptr;
        Transform* t = bind.transform;
        // A state without keys for this channel gets the rest value; if the write were skipped,
        // the transform would keep the pose left by another state.
        if (bind.position) {
            Vector3 pa = a && !a->position.empty() ? Sample(a->position, tc) : bind.restPosition;
            Vector3 p = pa;
            if (next_ >= 0)
                p = LerpUnclamped(pa, n && !n->position.empty() ? Sample(n->position, tn) : bind.restPosition,
                                  w);
            t->SetLocalPosition(p);
        }
        if (bind.rotation) {
            // Keys hold Euler angles that are interpolated as plain numbers before conversion, so
            // keys from 0 to 360 make a full turn. Slerp is used only between two states.
            Quaternion ra = a && !a->rotation.empty() ? Euler(Sample(a->rotation, tc)) : bind.restRotation;
            Quaternion r = ra;
            if (next_ >= 0)
                r = Slerp(ra, n && !n->rotation.empty() ? Euler(Sample(n->rotation, tn)) : bind.restRotation,
                          w);
            t->SetLocalRotation(r);
        }
        if (bind.scale) {
            Vector3 sa = a && !a->scale.empty() ? Sample(a->scale, tc) : bind.restScale;
            Vector3 s = sa;
            if (next_ >= 0)
                s = LerpUnclamped(sa, n && !n->scale.empty() ? Sample(n->scale, tn) : bind.restScale, w);
            t->SetLocalScale(s);
        }
    }
}

void Animator::Update() {
    Advance(Time::DeltaTime());
}

}  // namespace engine
