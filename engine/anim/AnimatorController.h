// What an Animator plays: bool parameters, states (each with a tag and
// looping keyframed local poses of named children), and transitions between
// states on a parameter's value. Built in code or read from JSON so templates
// can carry it.
//
// JSON form:
//   { "parameters": [ { "name": "Digging", "default": false } ],
//     "defaultState": "Idle",
//     "states": [
//       { "name": "Idle", "length": 1.0 },
//       { "name": "Digging", "tag": "Digging", "length": 0.6, "curves": [
//           { "path": "Blade",
//             "position": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.3, "value": [0, -0.1, 0] } ],
//             "rotation": [ { "time": 0, "value": [20, 0, 0] } ],
//             "scale":    [ { "time": 0, "value": [1, 1, 1] } ] } ] } ],
//     "transitions": [
//       { "from": "Idle", "to": "Digging", "parameter": "Digging", "value": true, "duration": 0.15 },
//       { "from": "Digging", "to": "Idle", "parameter": "Digging", "value": false, "duration": 0.1 } ] }
// "from": "*" means any state. Rotation keys are local Euler angles in degrees.
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorKey {
    float time = 0;  ///< seconds from the start of the state
    Vector3 value{0, 0, 0};
};

/// Keys of one transform. An empty channel is not animated by this state.
struct AnimatorCurve {
    std::string path;                   ///< "a/b" below the animator's object; empty for the object itself
    std::vector<AnimatorKey> position;  ///< local position
    std::vector<AnimatorKey> rotation;  ///< local Euler angles, degrees
    std::vector<AnimatorKey> scale;     ///< local scale
};

struct AnimatorState {
    std::string name;
    std::string tag;
    float length = 1.0f;  ///< seconds of one loop; normalised time counts these
    bool loop = true;     ///< false holds the last pose
    std::vector<AnimatorCurve> curves;
};

struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;
};

struct AnimatorTransition {
    static constexpr const char* kAnyState = "*";
    std::string from;  ///< a state name, or "*" for any state
    std::string to;
    std::string parameter;
    bool value = true;       ///< taken while the parameter has this value
    float duration = 0.25f;  ///< seconds of scaled time spent blending
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  ///< empty: the first state

    bool Empty() const { return states.empty(); }
    /// What makes it unplayable, or an empty string when it is sound.
    std::string Validate() const;

    /// Reads the JSON form. Anything wrong logs a clear error naming the place,
    /// fills `error` when given, and gives an empty controller.
    static AnimatorController FromJson(const nlohmann::json& json, std::string* error = nullptr);
    /// As FromJson, from text; unparsable text is an error like any other.
    static AnimatorController Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace engine
