// Plays an AnimatorController on the children of its game object.
//
// Each update (scaled time): if no transition runs, the first transition out
// of the current state (or out of any state) whose bool parameter has the
// wanted value starts; then time advances; a transition that has run its
// duration makes its target the current state; finally the poses are written.
// During a transition the current state stays the source, and the target is
// the "next" state: code waiting for a tagged state sees it only once the
// blend is over. A running transition is not interrupted; if the parameter
// changed meanwhile, the way back starts on the next update.
//
// Poses: every transform a state animates is found by its path below this
// object; channels a state does not animate keep the pose the transform had
// when it was bound. During a transition the two states' poses blend by
// elapsed / duration (positions and scales linearly, rotations by slerp).
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string_view>
#include <vector>

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;     ///< Animator::StringToHash of the state's name; 0 with no state
    int tagHash = 0;           ///< Animator::StringToHash of its tag ("" hashes to 0)
    float normalizedTime = 0;  ///< loops played: 0..1 in the first, 1..2 in the second...
    float length = 0;          ///< seconds of one loop

    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

class Animator : public Behaviour {
public:
    /// The numeric id of a parameter, state or tag name (FNV-1a, 32 bits). "" gives 0.
    static int StringToHash(std::string_view name);

    /// Replaces what is played and starts its default state from time 0. An
    /// unsound controller logs why and leaves the animator empty (returns false).
    bool SetController(AnimatorController controller);
    /// As SetController, from the JSON form.
    bool SetControllerJson(std::string_view text);
    const AnimatorController& Controller() const { return controller_; }

    /// Unknown parameters log a warning and change nothing.
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

    /// Only layer 0 exists; other layers answer an empty info.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The target of the running transition (empty info when none runs).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    /// Seconds of scaled time per second; 0 freezes the animator.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed >= 0 ? speed : 0; }

    /// Finds the animated transforms again (after the hierarchy changed).
    void Rebind();
    /// Runs one step of `seconds` (what Update does with the frame's delta).
    void Advance(float seconds);

    void Update() override;

private:
    struct Param {
        int hash;
        bool value;
    };
    struct Binding {
        std::string path;
        Ref<GameObject> owner;
        Transform* transform = nullptr;
        Vector3 restPosition{0}, restScale{1};
        Quaternion restRotation{1, 0, 0, 0};
        bool position = false, rotation = false, scale = false;  ///< animated by some state
    };
    struct StateData {
        int nameHash;
        int tagHash;
    };
    struct TransitionData {
        int from;  ///< state index, -1 for any state
        int to;
        int parameterHash;
        bool value;
        float duration;
    };

    AnimatorStateInfo Info(int state, float time) const;
    void ApplyPose();
    bool Resolve(Binding& b);
    /// Curve of `state` for binding `b`, or null.
    const AnimatorCurve* CurveOf(int state, size_t b) const;

    AnimatorController controller_;
    std::vector<StateData> stateData_;
    std::vector<TransitionData> transitions_;
    std::vector<Param> params_;
    std::vector<Binding> bindings_;
    std::vector<int> curveIndex_;  ///< [state * bindings + binding] -> curve index, -1 none
    int current_ = -1;
    float currentTime_ = 0;
    int next_ = -1;  ///< target of the running transition, -1 none
    float nextTime_ = 0;
    float transitionTime_ = 0;
    float transitionDuration_ = 0;
    float speed_ = 1;
};

}  // namespace engine
