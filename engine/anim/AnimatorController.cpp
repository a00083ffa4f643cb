/*
 * Reads an animator controller from JSON and checks that it can be played. Parse turns text into a
 * JSON value and passes it to FromJson, where Read checks types and required fields and Validate
 * then checks names, references and times across the result. The reading helpers report trouble by
 * throwing ReadError with the path of the field; FromJson catches it, so callers get an empty
 * controller and a message instead. Validate works on the finished structure and returns its first
 * problem as text, so it serves controllers built in code as well.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

/// A reading failure with the place it happened, e.g. "states[1].curves[0].position[2].time".
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets the readers use a field right after the check that calls it. An empty
// place leaves only the message, without a leading colon.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ReadError(where.empty() ? what : where + ": " + what);
}

std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// An explicit null counts as a missing field, so it takes the default or fails as required. The
// pointer leads into obj and lasts only as long as that value does.
const nlohmann::json* Field(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

std::string ReadString(const nlohmann::json& obj, const char* key, const std::string& where, bool required) {
    const nlohmann::json* f = Field(obj, key);
    if (!f) {
        if (required) Fail(Join(where, key), "missing");
        return {};
    }
    // Optional means the field may be absent, not that it may have another type: a number here
    // fails even when required is false.
    if (!f->is_string()) Fail(Join(where, key), "must be a string");
    return f->get<std::string>();
}

float ReadNumber(const nlohmann::json& obj, const char* key, const std::string& where, float fallback,
                 bool required) {
    const nlohmann::json* f = Field(obj, key);
    if (!f) {
        if (required) Fail(Join(where, key), "missing");
        return fallback;
    }
    if (!f->is_number()) Fail(Join(where, key), "must be a number");
    double v = f->get<double>();
    // The range is checked on the double, before narrowing: 1e300 does not fit a float, and
    // converting it would be undefined.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) Fail(Join(where, key), "is out of range");
    return static_cast<float>(v);
}

bool ReadBool(const nlohmann::json& obj, const char* key, const std::string& where, bool fallback) {
    const nlohmann::json* f = Field(obj, key);
    if (!f) return fallback;
    if (!f->is_boolean()) Fail(Join(where, key), "must be true or false");
    return f->get<bool>();
}

const nlohmann::json* ReadArray(const nlohmann::json& obj, const char* key, const std::string& where) {
    const nlohmann::json* f = Field(obj, key);
    // An absent array comes back as null, not as a failure, so callers skip the section and leave
    // their list empty.
    if (f && !f->is_array()) Fail(Join(where, key), "must be an array");
    return f;
}

void RequireObject(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "must be an object");
}

Vector3 ReadVector3(const nlohmann::json& obj, const char* key, const std::string& where) {
    const nlohmann::json* f = Field(obj, key);
    const std::string at = Join(where, key);
    if (!f) Fail(at, "missing");
    // The size is settled before the loop indexes the array, so exactly three components are read,
    // and a list of two or four is refused, not padded or cut.
    if (!f->is_array() || f->size() != 3) Fail(at, "must be an array of 3 numbers");
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        const auto& c = (*f)[i];
        if (!c.is_number()) Fail(at, "must be an array of 3 numbers");
        double d = c.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(at, "is out of range");
        v[i] = static_cast<float>(d);
    }
    return v;
}

std::vector<AnimatorKey> ReadKeys(const nlohmann::json& curve, const char* key, const std::string& where) {
    std::vector<AnimatorKey> keys;
    const nlohmann::json* arr = ReadArray(curve, key, where);
    if (!arr) return keys;
    for (size_t i = 0; i < arr->size(); ++i) {
        const std::string at = Join(where, key) + "[" + std::to_string(i) + "]";
        const auto& k = (*arr)[i];
        RequireObject(k, at);
        // Braces evaluate from left to right, so an entry lacking both fields is reported for its
        // time first.
        keys.push_back({ReadNumber(k, "time", at, 0, true), ReadVector3(k, "value", at)});
    }
    return keys;
}

// Only shape is checked here. Whether a transition names a real state is left to Validate, since
// transitions and defaultState can only be judged against the full list of states.
AnimatorController Read(const nlohmann::json& j) {
    AnimatorController c;
    RequireObject(j, "controller");
    // A misspelt section would otherwise leave the controller silently empty.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "parameters" && it.key() != "defaultState" && it.key() != "states" &&
            it.key() != "transitions")
            Log::Warning("Animator controller: unknown field '{}' is ignored", it.key());
    // The empty place makes messages start at the section itself, as in "parameters: must be an
    // array".
    if (const nlohmann::json* params = ReadArray(j, "parameters", "")) {
        for (size_t i = 0; i < params->size(); ++i) {
            const std::string at = "parameters[" + std::to_string(i) + "]";
            const auto& p = (*params)[i];
            RequireObject(p, at);
            c.parameters.push_back({ReadString(p, "name", at, true), ReadBool(p, "default", at, false)});
        }
    }
    c.defaultState = ReadString(j, "defaultState", "", false);
    if (const nlohmann::json* states = ReadArray(j, "states", "")) {
        for (size_t i = 0; i < states->size(); ++i) {
            const std::string at = "states[" + std::to_string(i) + "]";
            const auto& s = (*states)[i];
            RequireObject(s, at);
            AnimatorState st;
            st.name = ReadString(s, "name", at, true);
            st.tag = ReadString(s, "tag", at, false);
            // A state given only a name lasts one second and loops, and without curves it animates
            // nothing.
            st.length = ReadNumber(s, "length", at, 1.0f, false);
            st.loop = ReadBool(s, "loop", at, true);
            if (const nlohmann::json* curves = ReadArray(s, "curves", at)) {
                for (size_t k = 0; k < curves->size(); ++k) {
                    const std::string cat = at + ".curves[" + std::to_string(k) + "]";
                    const auto& cv = (*curves)[k];
                    RequireObject(cv, cat);
                    AnimatorCurve curve;
                    curve.path = ReadString(cv, "path", cat, false);
                    curve.position = ReadKeys(cv, "position", cat);
                    curve.rotation = ReadKeys(cv, "rotation", cat);
                    curve.scale = ReadKeys(cv, "scale", cat);
                    st.curves.push_back(std::move(curve));
                }
            }
            c.states.push_back(std::move(st));
        }
    }
    if (const nlohmann::json* transitions = ReadArray(j, "transitions", "")) {
        for (size_t i = 0; i < transitions->size(); ++i) {
            const std::string at = "transitions[" + std::to_string(i) + "]";
            const auto& t = (*transitions)[i];
            RequireObject(t, at);
            AnimatorTransition tr;
            tr.from = ReadString(t, "from", at, true);
            tr.to = ReadString(t, "to", at, true);
            tr.parameter = ReadString(t, "parameter", at, true);
            tr.value = ReadBool(t, "value", at, true);
            // Leaving out the duration gives a quarter-second blend; an immediate switch has to be
            // asked for with 0.
            tr.duration = ReadNumber(t, "duration", at, 0.25f, false);
            c.transitions.push_back(std::move(tr));
        }
    }
    return c;
}

std::string CheckKeys(const std::vector<AnimatorKey>& keys, float length, const std::string& at) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const AnimatorKey& k = keys[i];
        // Finiteness is tested first because comparisons with NaN are false and would let it
        // through. A key exactly at the length is allowed; a looping state wraps before reaching
        // it, so there it serves as the end point to interpolate towards.
        if (!std::isfinite(k.time) || k.time < 0 || k.time > length)
            return at + "[" + std::to_string(i) + "]: time must lie within the state's length";
        // Equal times pass, so 0, 0.5, 0.5 is accepted as a jump, while 0, 0.5, 0.4 fails at index
        // 2. The animator's key search depends on this order.
        if (i > 0 && k.time < keys[i - 1].time)
            return at + "[" + std::to_string(i) + "]: times must not go back";
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(k.value[c])) return at + "[" + std::to_string(i) + "]: value must be finite";
    }
    return {};
}

// Logs the message, hands it to the caller if error is not null, and returns the empty controller,
// so each failing path can end in a single return.
AnimatorController Failed(const std::string& message, std::string* error) {
    Log::Error("Animator controller: {}", message);
    if (error) *error = message;
    return {};
}

}  // namespace

std::string AnimatorController::Validate() const {
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string at = "parameters[" + std::to_string(i) + "]";
        if (parameters[i].name.empty()) return at + ": name is empty";
        // insert reports whether the name was new, so one call both catches the repeat and fills
        // the set that the transitions are checked against below.
        if (!names.insert(parameters[i].name).second)
            return at + ": parameter '" + parameters[i].name + "' repeats";
    }
    std::set<std::string> stateNames;
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        if (s.name.empty()) return at + ": name is empty";
        if (!stateNames.insert(s.name).second) return at + ": state '" + s.name + "' repeats";
        // The animator divides by the length and takes remainders by it, so 0 cannot be allowed.
        if (!std::isfinite(s.length) || s.length <= 0) return at + ": length must be above 0 seconds";
        for (size_t k = 0; k < s.curves.size(); ++k) {
            const std::string cat = at + ".curves[" + std::to_string(k) + "]";
            // The three channels share one check; the name beside each pointer completes the path,
            // as in "states[0].curves[1].scale[2]".
            for (auto [keys, name] :
                 {std::pair{&s.curves[k].position, "position"}, std::pair{&s.curves[k].rotation, "rotation"},
                  std::pair{&s.curves[k].scale, "scale"}}) {
                std::string e = CheckKeys(*keys, s.length, cat + "." + name);
                if (!e.empty()) return e;
            }
        }
    }
    // An empty default is fine, as the animator then begins with the first state. States are
    // checked before this point because the test needs the complete set of names.
    if (!defaultState.empty() && !stateNames.count(defaultState))
        return "defaultState '" + defaultState + "' is not a state";
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string at = "transitions[" + std::to_string(i) + "]";
        // The any-state marker is accepted as a source without being looked up; the target gets no
        // such exception and must be a listed state.
        if (t.from != AnimatorTransition::kAnyState && !stateNames.count(t.from))
            return at + ": from '" + t.from + "' is not a state";
        if (!stateNames.count(t.to)) return at + ": to '" + t.to + "' is not a state";
        if (!names.count(t.parameter)) return at + ": parameter '" + t.parameter + "' is not a parameter";
        // Zero is valid and means the target takes over in the update that starts the transition.
        if (!std::isfinite(t.duration) || t.duration < 0) return at + ": duration must be 0 or more seconds";
    }
    if (states.empty() && !transitions.empty()) return "transitions without states";
    return {};
}

AnimatorController AnimatorController::FromJson(const nlohmann::json& json, std::string* error) {
    AnimatorController c;
    try {
        c = Read(json);
    } catch (const ReadError& e) {
        return Failed(e.what(), error);
    } catch (const std::exception& e) {
        return Failed(std::string("unreadable: ") + e.what(), error);
    }
    std::string problem = c.Validate();
    if (!problem.empty()) return Failed(problem, error);
    // Clearing the text on success matters when the caller reuses a string, because
    // SetControllerJson takes an empty error as success.
    if (error) error->clear();
    return c;
}

AnimatorController AnimatorController::Parse(std::string_view text, std::string* error) {
    // The final false turns parse exceptions off: bad text gives a discarded value, which must be
    // tested before FromJson sees it.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return Failed("the text is not valid JSON", error);
    return FromJson(j, error);
}

}  // namespace engine
