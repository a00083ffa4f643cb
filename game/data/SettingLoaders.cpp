/*
 * Turns the bytes of a setting file into one of five record types. Each parse function follows the
 * same path: ParseObject checks the outer shape, a new record supplies the defaults, and one
 * FieldReader overwrites just the fields that are present and acceptable. Limits that tie two
 * fields together are checked after both have been read, and unknown fields are reported last,
 * because the reader learns the known names from the reads themselves. Register ties each parse
 * function to its record type in the framework's asset loaders.
 */
#include "game/data/SettingLoaders.h"

#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "framework/resource/AssetLoaders.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace game {

namespace {

using nlohmann::json;

// The sign limit a field asks for. Any sets none, but Float and Int still refuse numbers too large
// for their type.
enum class Range { Any, NonNegative, Positive };

// Completes the sentence "must be ..." in a message. The empty text for Any is not shown by the
// readers, since InRange accepts every value under Any.
const char* RangeText(Range r) {
    switch (r) {
        case Range::NonNegative:
            return "at least 0";
        case Range::Positive:
            return "greater than 0";
        default:
            return "";
    }
}

// Takes a double so that one check serves both Float and Int: a float or a 32-bit int converts to
// double without rounding, so the comparison with 0 is exact.
bool InRange(double v, Range r) {
    switch (r) {
        case Range::NonNegative:
            return v >= 0;
        case Range::Positive:
            return v > 0;
        default:
            return true;
    }
}

// Reads the named members of one setting object into a record. Every
// complaint names the file and the field; the record's value is left alone.
class FieldReader {
public:
    FieldReader(const std::string& path, const json& object) : path(path), object(object) {}

    // A missing field returns without a message and keeps the default. A field that is present but
    // refused is logged and keeps it too, so `out` must already hold the default when this is
    // called.
    void Float(const char* name, float& out, Range range = Range::Any) {
        const json* v = Find(name);
        if (!v) return;
        if (!v->is_number()) return WrongType(name, "a number", *v, fmt::format("{}", out));
        double d = v->get<double>();
        // This has to come before the cast, because converting a double beyond the float range is
        // undefined. For example 1e39 is a valid double but lies above FLT_MAX (about 3.4e38), so
        // it is refused here.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            return Bad(name, "is too large", fmt::format("{}", out));
        // Judged as stored: 1e-90 is above 0 as a double but 0 as a float.
        float f = static_cast<float>(d);
        if (!InRange(f, range))
            return Bad(name, std::string("must be ") + RangeText(range), fmt::format("{}", out));
        out = f;
    }

    void Int(const char* name, int& out, Range range = Range::Any) {
        const json* v = Find(name);
        if (!v) return;
        // Goes by how the number is written: 3 passes, while 3.0 is parsed as a floating-point
        // number and is refused even though its value is whole.
        if (!v->is_number_integer()) return WrongType(name, "a whole number", *v, fmt::format("{}", out));
        // The JSON library stores non-negative integers as unsigned and negative ones as signed,
        // so each kind is compared in its own type. Read as signed, 18446744073709551615 would
        // wrap to -1 and seem to fit. 3000000000 is refused because it exceeds 2147483647.
        bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                            : v->get<int64_t>() >= INT_MIN && v->get<int64_t>() <= INT_MAX;
        if (!fits) return Bad(name, "is out of the range of a whole number", fmt::format("{}", out));
        // The check above has already limited the value to the int range, so neither the signed
        // read nor the cast can change it.
        int i = static_cast<int>(v->get<int64_t>());
        if (!InRange(i, range))
            return Bad(name, std::string("must be ") + RangeText(range), fmt::format("{}", out));
        out = i;
    }

    void Bool(const char* name, bool& out) {
        const json* v = Find(name);
        if (!v) return;
        // Numbers and strings are not converted: 1 and "true" are both refused.
        if (!v->is_boolean()) return WrongType(name, "true or false", *v, out ? "true" : "false");
        out = v->get<bool>();
    }

    void Vector3(const char* name, engine::Vector3& out) {
        const json* v = Find(name);
        if (!v) return;
        // Formatted before the checks because each of the refusals below quotes it.
        std::string def = fmt::format("[{}, {}, {}]", out.x, out.y, out.z);
        if (!v->is_array()) return WrongType(name, "an array of 3 numbers", *v, def);
        if (v->size() != 3)
            return Bad(name, fmt::format("has {} components; it should be an array of 3 numbers", v->size()),
                       def);
        // Components are collected here first, so a bad one cannot leave the vector half written.
        // With [1, 2, "x"] the loop stops at index 2 and `out` keeps all three of its old values.
        float xyz[3];
        for (size_t i = 0; i < 3; ++i) {
            const json& c = (*v)[i];
            if (!c.is_number()) return WrongType(name, "an array of 3 numbers", *v, def);
            double d = c.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return Bad(name, "is too large", def);
            xyz[i] = static_cast<float>(d);
        }
        out = engine::Vector3(xyz[0], xyz[1], xyz[2]);
    }

    void StringList(const char* name, std::vector<std::string>& out) {
        const json* v = Find(name);
        if (!v) return;
        if (!v->is_array()) return WrongType(name, "an array of names", *v, "the empty list");
        // Built on the side for the same reason as the vector: one entry that is not a string
        // refuses the whole list, not just that entry. An empty array is accepted and gives an
        // empty list.
        std::vector<std::string> list;
        list.reserve(v->size());
        for (size_t i = 0; i < v->size(); ++i) {
            const json& e = (*v)[i];
            if (!e.is_string())
                return Bad(name, fmt::format("holds a {} at index {} where a name belongs", e.type_name(), i),
                           "the empty list");
            list.push_back(e.get<std::string>());
        }
        out = std::move(list);
    }

    /// An asset reference: {"asset": "Assets/..."} as in templates, or the path itself.
    void AssetPath(const char* name, std::string& out) {
        const json* v = Find(name);
        if (!v) return;
        if (v->is_string()) {
            // The text is taken as it stands, and an empty string is accepted. Whether the asset
            // exists is not checked here.
            out = v->get<std::string>();
            return;
        }
        // The order of these tests matters: looking up a key that is absent from a const JSON
        // object is undefined, so contains() must come before the [] lookup. The size test refuses
        // an object that carries any other key beside "asset".
        if (v->is_object() && v->size() == 1 && v->contains("asset") && (*v)["asset"].is_string()) {
            out = (*v)["asset"].get<std::string>();
            return;
        }
        if (v->is_null()) return;  // "no material", the default
        WrongType(name, "an asset reference {\"asset\": \"Assets/...\"}", *v, "none");
    }

    /// Misspelt fields would silently keep their defaults: say so.
    void ReportUnknownFields() const {
        // Call this after the last field read, since a name not asked for by then counts as
        // unknown. With {"movSpeed": 3} the reader has asked for "moveSpeed", so "movSpeed" is
        // reported.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!known.count(it.key()))
                engine::Log::Warning("Setting '{}': unknown field '{}' is ignored", path, it.key());
    }

    // Only writes the message; `kept` is text for the log and nothing is restored here. The caller
    // must either leave the field untouched or put the default back itself, as the pair checks in
    // the parse functions do.
    void Bad(const char* name, const std::string& why, const std::string& kept) {
        engine::Log::Error("Setting '{}': field '{}' {}; the default {} is kept", path, name, why, kept);
    }

private:
    // Notes the name even when the file lacks it, which is what ReportUnknownFields relies on. A
    // field whose value is JSON null is still found, so the typed readers report it as a wrong
    // type, while AssetPath accepts it. The pointer leads into `object` and is not a copy.
    const json* Find(const char* name) {
        known.insert(name);
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }
    void WrongType(const char* name, const char* expected, const json& v, const std::string& kept) {
        Bad(name, fmt::format("should be {}, not {}", expected, v.type_name()), kept);
    }

    // References, not copies: the path and the parsed JSON must outlive the reader. The parse
    // functions declare their JSON value before the reader for this reason.
    const std::string& path;
    const json& object;
    std::unordered_set<std::string> known;
};

// The file must be one JSON object; anything else is not a setting record.
bool ParseObject(std::string_view bytes, json& out, std::string& error) {
    // With exceptions off, a syntax error gives a discarded value instead of a throw. Empty input
    // ends up there as well.
    out = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        error = "the file is not valid JSON";
        return false;
    }
    // Valid JSON of another kind stops here. A file holding [1, 2] gives "the file holds a JSON
    // array, not an object of setting fields". `error` is written on failure only.
    if (!out.is_object()) {
        error = std::string("the file holds a JSON ") + out.type_name() + ", not an object of setting fields";
        return false;
    }
    return true;
}

}  // namespace

// Besides reading the fields, this loads the four materials during the parse, so the record is
// handed out with its materials already requested from their paths.
std::shared_ptr<RollGenerateSetting> SettingLoaders::ParseRollGenerateSetting(const std::string& path,
                                                                              std::string_view bytes,
                                                                              std::string& error) {
    json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    auto s = std::make_shared<RollGenerateSetting>();
    FieldReader r(path, j);
    r.Float("rollWidth", s->rollWidth, Range::Positive);
    r.Float("minThickness", s->minThickness, Range::Positive);
    r.Float("maxThickness", s->maxThickness, Range::Positive);
    r.Float("radiusIncreasePerRound", s->radiusIncreasePerRound, Range::NonNegative);
    r.Float("radiusIncreaseValueIncreasePerRound", s->radiusIncreaseValueIncreasePerRound,
            Range::NonNegative);
    r.Float("thicknessIncreasePerRound", s->thicknessIncreasePerRound, Range::NonNegative);
    // A step of 0 would ask the roll mesh for endless cross-sections.
    r.Float("meshFragmentDegree", s->meshFragmentDegree, Range::Positive);
    r.Bool("isEndRoll", s->isEndRoll);
    r.AssetPath("rollOutsideMaterial", s->rollOutsideMaterialPath);
    r.AssetPath("rollInsideMaterial", s->rollInsideMaterialPath);
    r.AssetPath("rollSideMaterial", s->rollSideMaterialPath);
    r.AssetPath("rollTerminalFaceMaterial", s->rollTerminalFaceMaterialPath);
    // Materials are small files shared by every roll of this kind; one that
    // cannot be read logs its reason and draws in the fallback colour.
    auto material = [](const std::string& assetPath) {
        return assetPath.empty() ? nullptr : engine::Material::Load(assetPath);
    };
    // These loads must follow the path reads above. A path left empty gives a null material
    // without any load being tried.
    s->rollOutsideMaterial = material(s->rollOutsideMaterialPath);
    s->rollInsideMaterial = material(s->rollInsideMaterialPath);
    s->rollSideMaterial = material(s->rollSideMaterialPath);
    s->rollTerminalFaceMaterial = material(s->rollTerminalFaceMaterialPath);
    r.Float("initialScaleX", s->initialScaleX, Range::Positive);
    r.Float("scaleXToOneWhenGenerateAngleReach", s->scaleXToOneWhenGenerateAngleReach, Range::NonNegative);
    // Checked after both reads, so it also catches one value from the file clashing with the
    // default of the other. Equal values pass. With 0.5 and 0.2 the message reads "(0.5) is above
    // maxThickness (0.2)".
    if (s->minThickness > s->maxThickness) {
        RollGenerateSetting defaults;
        r.Bad("minThickness",
              fmt::format("({}) is above maxThickness ({})", s->minThickness, s->maxThickness), "pair");
        // Both go back together, since restoring just one could leave the pair still crossed. This
        // comes after the message, which quotes the refused values.
        s->minThickness = defaults.minThickness;
        s->maxThickness = defaults.maxThickness;
    }
    r.ReportUnknownFields();
    return s;
}

std::shared_ptr<ShovelSetting> SettingLoaders::ParseShovelSetting(const std::string& path,
                                                                  std::string_view bytes,
                                                                  std::string& error) {
    json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    auto s = std::make_shared<ShovelSetting>();
    FieldReader r(path, j);
    r.Float("moveSpeed", s->moveSpeed, Range::NonNegative);
    r.Vector3("throwTorqueForce", s->throwTorqueForce);
    r.Vector3("throwVelocity", s->throwVelocity);
    // Takes no range, so a negative angle is accepted, as are negative components in the two
    // vectors above.
    r.Float("rollBottomTangentToHorizontalAngle", s->rollBottomTangentToHorizontalAngle);
    r.Float("forwardBlockCheckDistance", s->forwardBlockCheckDistance, Range::NonNegative);
    r.Float("coinCheckRadius", s->coinCheckRadius, Range::NonNegative);
    r.Float("blockOnStickCheckRadius", s->blockOnStickCheckRadius, Range::NonNegative);
    r.Float("invincibleTime", s->invincibleTime, Range::NonNegative);
    // A flicker of 0 would toggle the model without end inside one frame.
    r.Float("invincibleFlickerInterval", s->invincibleFlickerInterval, Range::Positive);
    r.ReportUnknownFields();
    return s;
}

std::shared_ptr<CameraSetting> SettingLoaders::ParseCameraSetting(const std::string& path,
                                                                  std::string_view bytes,
                                                                  std::string& error) {
    json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    auto s = std::make_shared<CameraSetting>();
    FieldReader r(path, j);
    r.Vector3("cameraToFocusOffset", s->cameraToFocusOffset);
    // The distance may have either sign, while the duration below may be 0 but not negative.
    r.Float("cameraPullAwayDistanceWhenEnd", s->cameraPullAwayDistanceWhenEnd);
    r.Float("cameraPullAwayDurationWhenEnd", s->cameraPullAwayDurationWhenEnd, Range::NonNegative);
    r.ReportUnknownFields();
    return s;
}

std::shared_ptr<GameSetting> SettingLoaders::ParseGameSetting(const std::string& path, std::string_view bytes,
                                                              std::string& error) {
    json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    auto s = std::make_shared<GameSetting>();
    FieldReader r(path, j);
    // A position, so negative values are allowed; the two distances after it are not.
    r.Float("firstSegmentPositionZ", s->firstSegmentPositionZ);
    r.Float("segmentShowDistance", s->segmentShowDistance, Range::NonNegative);
    r.Float("segmentHideDistance", s->segmentHideDistance, Range::NonNegative);
    r.Int("normalSegmentMinSequence", s->normalSegmentMinSequence, Range::Positive);
    r.Int("normalSegmentMaxSequence", s->normalSegmentMaxSequence, Range::Positive);
    // The score tick interval is 1 / this; the multiplier steps every this many ticks.
    r.Int("scoreIncreaseTimePerSeconds", s->scoreIncreaseTimePerSeconds, Range::Positive);
    r.Int("scoreMultipleIncreasePerScoreIncreaseCount", s->scoreMultipleIncreasePerScoreIncreaseCount,
          Range::Positive);
    r.Float("vibrationInterval", s->vibrationInterval, Range::NonNegative);
    // The same pair rule as for the roll thickness: 5 and 3 are both replaced by the defaults,
    // while 5 and 5 pass. Both numbers are at least 1 here, because Int refused anything lower.
    if (s->normalSegmentMinSequence > s->normalSegmentMaxSequence) {
        GameSetting defaults;
        r.Bad("normalSegmentMinSequence",
              fmt::format("({}) is above normalSegmentMaxSequence ({})", s->normalSegmentMinSequence,
                          s->normalSegmentMaxSequence),
              "pair");
        s->normalSegmentMinSequence = defaults.normalSegmentMinSequence;
        s->normalSegmentMaxSequence = defaults.normalSegmentMaxSequence;
    }
    r.ReportUnknownFields();
    return s;
}

std::shared_ptr<LevelSegmentNames> SettingLoaders::ParseLevelSegmentNames(const std::string& path,
                                                                          std::string_view bytes,
                                                                          std::string& error) {
    json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    auto s = std::make_shared<LevelSegmentNames>();
    FieldReader r(path, j);
    // The three lists are read independently: a refused list keeps its default while the others
    // still load. The names are not compared with any existing segments.
    r.StringList("normalSegmentNameList", s->normalSegmentNameList);
    r.StringList("specialSegmentNameList", s->specialSegmentNameList);
    r.StringList("endSegmentNameList", s->endSegmentNameList);
    r.ReportUnknownFields();
    return s;
}

void SettingLoaders::Register() {
    // SettingLoadSystem calls this from its constructor, so it can run more than once in a
    // program; the flag makes later calls do nothing.
    static bool done = false;
    if (done) return;
    done = true;
    using framework::AssetLoaders;
    // The type argument is the key a load asks for, so it must be the record type that the
    // function returns. A new record type needs its own line here before it can be loaded.
    AssetLoaders::Register<RollGenerateSetting>(&SettingLoaders::ParseRollGenerateSetting);
    AssetLoaders::Register<ShovelSetting>(&SettingLoaders::ParseShovelSetting);
    AssetLoaders::Register<CameraSetting>(&SettingLoaders::ParseCameraSetting);
    AssetLoaders::Register<GameSetting>(&SettingLoaders::ParseGameSetting);
    AssetLoaders::Register<LevelSegmentNames>(&SettingLoaders::ParseLevelSegmentNames);
}

}  // namespace game
