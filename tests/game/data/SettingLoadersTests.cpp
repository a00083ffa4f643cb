/*
 * Feeds JSON text to the setting parsers and checks the records they return, then loads the
 * shipped assets through the resource component. Failure shows in two ways: text that is no object
 * gives a null record and fills the error string, while a bad field still gives a record and is
 * reported in the log. The comparison helpers let a test say "still the default" by comparing a
 * parsed record with a newly constructed one. The parse tests need no set-up, but the
 * shipped-asset test has to register the loaders and set the asset root before its first load.
 */
#include "engine/render/Material.h"
#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/data/SettingLoaders.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

using namespace game;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Passed to the parsers next to the text. The bad-field test searches the captured error for it,
// so a message that leaves out the path fails there.
const std::string kPath = "Assets/Game/Setting/Test.asset";

// Compares floats with == on purpose: both sides hold either the same default or the same literal,
// so no rounding comes between them. A field added to ShovelSetting has to be added here too, or a
// wrong value in it goes unnoticed.
bool SameShovel(const ShovelSetting& a, const ShovelSetting& b) {
    return a.moveSpeed == b.moveSpeed && a.throwTorqueForce == b.throwTorqueForce &&
           a.throwVelocity == b.throwVelocity &&
           a.rollBottomTangentToHorizontalAngle == b.rollBottomTangentToHorizontalAngle &&
           a.forwardBlockCheckDistance == b.forwardBlockCheckDistance &&
           a.coinCheckRadius == b.coinCheckRadius && a.blockOnStickCheckRadius == b.blockOnStickCheckRadius &&
           a.invincibleTime == b.invincibleTime && a.invincibleFlickerInterval == b.invincibleFlickerInterval;
}
// Covers both ends of the normal segment sequence, so a rejected min and max pair must leave both
// at their defaults to pass.
bool SameGame(const GameSetting& a, const GameSetting& b) {
    return a.firstSegmentPositionZ == b.firstSegmentPositionZ &&
           a.segmentShowDistance == b.segmentShowDistance && a.segmentHideDistance == b.segmentHideDistance &&
           a.normalSegmentMinSequence == b.normalSegmentMinSequence &&
           a.normalSegmentMaxSequence == b.normalSegmentMaxSequence &&
           a.scoreIncreaseTimePerSeconds == b.scoreIncreaseTimePerSeconds &&
           a.scoreMultipleIncreasePerScoreIncreaseCount == b.scoreMultipleIncreasePerScoreIncreaseCount &&
           a.vibrationInterval == b.vibrationInterval;
}
// Compares the material paths and leaves out the material pointers, since the path is what the
// JSON gives directly. The pointers are checked on their own where a test needs them.
bool SameRoll(const RollGenerateSetting& a, const RollGenerateSetting& b) {
    return a.rollWidth == b.rollWidth && a.minThickness == b.minThickness &&
           a.maxThickness == b.maxThickness && a.radiusIncreasePerRound == b.radiusIncreasePerRound &&
           a.radiusIncreaseValueIncreasePerRound == b.radiusIncreaseValueIncreasePerRound &&
           a.thicknessIncreasePerRound == b.thicknessIncreasePerRound &&
           a.meshFragmentDegree == b.meshFragmentDegree && a.isEndRoll == b.isEndRoll &&
           a.rollOutsideMaterialPath == b.rollOutsideMaterialPath &&
           a.rollInsideMaterialPath == b.rollInsideMaterialPath &&
           a.rollSideMaterialPath == b.rollSideMaterialPath &&
           a.rollTerminalFaceMaterialPath == b.rollTerminalFaceMaterialPath &&
           a.initialScaleX == b.initialScaleX &&
           a.scaleXToOneWhenGenerateAngleReach == b.scaleXToOneWhenGenerateAngleReach;
}

}  // namespace

// Leaving out every field is valid input: the result equals a default-constructed record and
// nothing is logged.
TEST(SettingLoaders, AnEmptyObjectIsANewRecordOfEachKind) {
    LogCapture log;
    std::string error;
    auto roll = SettingLoaders::ParseRollGenerateSetting(kPath, "{}", error);
    auto shovel = SettingLoaders::ParseShovelSetting(kPath, "{}", error);
    auto camera = SettingLoaders::ParseCameraSetting(kPath, "{}", error);
    auto game = SettingLoaders::ParseGameSetting(kPath, "{}", error);
    auto names = SettingLoaders::ParseLevelSegmentNames(kPath, "{}", error);
    // One error string serves all five parsers, so the message printed here does not say by itself
    // which of them returned null.
    ASSERT_TRUE(roll && shovel && camera && game && names) << error;
    EXPECT_TRUE(SameRoll(*roll, RollGenerateSetting{}));
    EXPECT_TRUE(SameShovel(*shovel, ShovelSetting{}));
    // Camera and segment names have no comparison helper, so their expected values are written out
    // here.
    EXPECT_EQ(camera->cameraToFocusOffset, engine::Vector3(10, 10, -10));
    EXPECT_EQ(camera->cameraPullAwayDistanceWhenEnd, 5);
    EXPECT_TRUE(SameGame(*game, GameSetting{}));
    EXPECT_TRUE(names->normalSegmentNameList.empty());
    // Without a path in the JSON there is no material to fetch, and the pointer stays null instead
    // of holding a fallback.
    EXPECT_EQ(roll->rollOutsideMaterial, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Checks partial records: the given values must arrive and the others must stay untouched. It also
// runs through the accepted spellings of a material reference.
TEST(SettingLoaders, GivenFieldsAreReadAndMissingOnesKeepTheirDefaults) {
    LogCapture log;
    std::string error;
    // The values mix a fraction, a three-element array for a vector and a whole number for
    // invincibleTime. All three forms are accepted.
    auto shovel = SettingLoaders::ParseShovelSetting(
        kPath, R"({"moveSpeed": 7.5, "throwVelocity": [0, 4, 8], "invincibleTime": 2})", error);
    ASSERT_TRUE(shovel) << error;
    // Starting from a default record and changing just the three given fields makes the one
    // comparison below cover both halves of the test's name.
    ShovelSetting expected;
    expected.moveSpeed = 7.5f;
    expected.throwVelocity = {0, 4, 8};
    expected.invincibleTime = 2;
    EXPECT_TRUE(SameShovel(*shovel, expected));

    // A material reference may be an object with an "asset" key or a plain string, and both end up
    // as the same kind of path. A null is also accepted: it gives an empty path and logs no error.
    auto roll = SettingLoaders::ParseRollGenerateSetting(
        kPath,
        R"({"isEndRoll": true, "rollOutsideMaterial": {"asset": "Assets/Game/Material/RollOutside.mat"},
            "rollSideMaterial": "Assets/Game/Material/RollSide.mat", "rollInsideMaterial": null})",
        error);
    ASSERT_TRUE(roll) << error;
    EXPECT_TRUE(roll->IsEndRoll());
    EXPECT_EQ(roll->rollOutsideMaterialPath, "Assets/Game/Material/RollOutside.mat");
    EXPECT_EQ(roll->rollSideMaterialPath, "Assets/Game/Material/RollSide.mat");
    EXPECT_EQ(roll->rollInsideMaterialPath, "");
    // The width was not in the JSON, so the accessor has to answer the default of 1.
    EXPECT_EQ(roll->RollWidth(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// One bad field per case: the file still loads, the record is a new one,
// and the error names the file and the field.
TEST(SettingLoaders, WrongTypedOrUnsoundFieldsAreReportedAndKeepTheDefault) {
    // Chooses the parser that the switch below calls for a case.
    enum Kind { Roll, Shovel, Game, Names };
    struct Case {
        Kind kind;
        const char* json;
        // The field the error must name. Where two fields contradict each other it is the lower
        // bound: with min 6 and max 3 the error names normalSegmentMinSequence, and both values go
        // back to their defaults.
        const char* field;
    } cases[] = {
        {Game, R"({"segmentShowDistance": "far"})", "segmentShowDistance"},  // string for a number
        {Game, R"({"normalSegmentMinSequence": 1.5})",
         "normalSegmentMinSequence"},  // fraction for a whole number
        {Game, R"({"scoreIncreaseTimePerSeconds": 0})", "scoreIncreaseTimePerSeconds"},  // tick interval 1/0
        {Game, R"({"normalSegmentMaxSequence": 99999999999})", "normalSegmentMaxSequence"},  // beyond int
        {Game, R"({"normalSegmentMinSequence": 6, "normalSegmentMaxSequence": 3})",
         "normalSegmentMinSequence"},                                                  // min above max
        {Game, R"({"vibrationInterval": 1e300})", "vibrationInterval"},                // beyond float
        {Shovel, R"({"throwVelocity": [1, 2]})", "throwVelocity"},                     // two components
        {Shovel, R"({"throwTorqueForce": [1, "2", 3]})", "throwTorqueForce"},          // a string component
        {Shovel, R"({"moveSpeed": -1})", "moveSpeed"},                                 // backwards
        {Shovel, R"({"invincibleFlickerInterval": 0})", "invincibleFlickerInterval"},  // endless flicker
        {Roll, R"({"meshFragmentDegree": 0})", "meshFragmentDegree"},         // endless cross-sections
        {Roll, R"({"isEndRoll": 1})", "isEndRoll"},                           // number for a bool
        {Roll, R"({"rollOutsideMaterial": 3})", "rollOutsideMaterial"},       // not a reference
        {Roll, R"({"minThickness": 2, "maxThickness": 1})", "minThickness"},  // min above max
        {Names, R"({"normalSegmentNameList": "WoodStick"})", "normalSegmentNameList"},  // not a list
        {Names, R"({"endSegmentNameList": ["End", 4]})", "endSegmentNameList"},  // a number in the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case, so that the count of one error below belongs to this case
        // alone.
        LogCapture log;
        std::string error;
        // Stays false when the parser returns null, because each branch tests the pointer before
        // it compares. A bad field that stops the whole file from loading therefore fails the
        // case.
        bool isDefault = false;
        switch (c.kind) {
            case Roll: {
                auto s = SettingLoaders::ParseRollGenerateSetting(kPath, c.json, error);
                isDefault = s && SameRoll(*s, RollGenerateSetting{});
                break;
            }
            case Shovel: {
                auto s = SettingLoaders::ParseShovelSetting(kPath, c.json, error);
                isDefault = s && SameShovel(*s, ShovelSetting{});
                break;
            }
            case Game: {
                auto s = SettingLoaders::ParseGameSetting(kPath, c.json, error);
                isDefault = s && SameGame(*s, GameSetting{});
                break;
            }
            case Names: {
                auto s = SettingLoaders::ParseLevelSegmentNames(kPath, c.json, error);
                // Looks at the two lists the cases touch. For ["End", 4] the end list must be
                // empty: one bad element drops the whole list, including the good "End" before it.
                isDefault = s && s->normalSegmentNameList.empty() && s->endSegmentNameList.empty();
                break;
            }
        }
        EXPECT_TRUE(isDefault);
        // Exactly one error, so a bad field must not be reported twice or set off a second
        // complaint about another field. A wrong count ends the test here and the remaining cases
        // do not run.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(kPath, LogLevel::Error));
        // The quotes are part of the search, so a longer field name that merely contains this one
        // does not match.
        EXPECT_TRUE(log.Contains(std::string("'") + c.field + "'", LogLevel::Error));
    }
}

TEST(SettingLoaders, AFileThatIsNotAnObjectDoesNotLoad) {
    // Covers empty text, plain words, an array, an object cut off before its closing brace, bytes
    // that are not text, and null, which is valid JSON but no object. The cut-off one holds a good
    // moveSpeed, yet no partial record may come back.
    const char* inputs[] = {"", "not json", "[1, 2]", "{\"moveSpeed\": 5", "\x89PNG\r\n\x1a\n", "null"};
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        // Starts empty for each input, so a non-empty string afterwards was filled by this very
        // call.
        std::string error;
        EXPECT_EQ(SettingLoaders::ParseShovelSetting(kPath, in, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// An unknown key does not stop the load. The value 9 goes nowhere, moveSpeed keeps its default of
// 5, and the warning is the one sign of the slip.
TEST(SettingLoaders, AMisspeltFieldIsNamedInAWarning) {
    LogCapture log;
    std::string error;
    auto s = SettingLoaders::ParseShovelSetting(kPath, R"({"moveSped": 9})", error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->moveSpeed, 5);
    EXPECT_TRUE(log.Contains("'moveSped'", LogLevel::Warning));
}

// The shipped assets load through the resource component, cleanly.
class ShippedSettings : public curlwood::test::GameFixture {};

TEST_F(ShippedSettings, EveryShippedRecordLoadsWithoutComplaint) {
    // Comes before the first LoadAssetNow, since the resource component needs a loader for each
    // setting type it is asked for.
    SettingLoaders::Register();
    auto* resource = Framework::Resource();
    // The root is built from the source directory macro, so the test reads the assets in the
    // source tree whatever the working directory is.
    resource->SetAssetRoot(std::string(CURLWOOD_SOURCE_DIR) + "/assets");
    // Starts after the set-up and stays open to the end, so the zero counts at the bottom cover
    // every load in this test. A misspelt key in one of these assets is enough to fail it.
    LogCapture log;
    std::string error;
    auto names =
        resource->LoadAssetNow<LevelSegmentNames>("Assets/Game/Setting/LevelSegmentNames.asset", error);
    ASSERT_TRUE(names) << error;
    EXPECT_FALSE(names->normalSegmentNameList.empty());
    EXPECT_FALSE(names->specialSegmentNameList.empty());
    // Compares the whole list, so adding a second end segment to the asset means changing this
    // line as well.
    EXPECT_EQ(names->endSegmentNameList, std::vector<std::string>{"End"});
    EXPECT_TRUE(resource->LoadAssetNow<GameSetting>("Assets/Game/Setting/GameSetting.asset", error)) << error;
    auto wood = resource->LoadAssetNow<RollGenerateSetting>("Assets/Game/Setting/Roll_Wood.asset", error);
    auto end = resource->LoadAssetNow<RollGenerateSetting>("Assets/Game/Setting/Roll_End.asset", error);
    ASSERT_TRUE(wood && end) << error;
    EXPECT_FALSE(wood->IsEndRoll());
    EXPECT_TRUE(end->IsEndRoll());
    EXPECT_EQ(wood->rollOutsideMaterialPath, "Assets/Game/Material/RollOutside.mat");
    // The raw pointers are good for the length of the loop because wood and end go on holding the
    // records.
    for (auto* roll : {wood.get(), end.get()})
        for (auto& m : {roll->rollOutsideMaterial, roll->rollInsideMaterial, roll->rollSideMaterial,
                        roll->rollTerminalFaceMaterial}) {
            // Has to stop the test on a null material, as the next line dereferences it.
            ASSERT_TRUE(m);
            EXPECT_EQ(m->shading, engine::Shading::Lit);  // the fallback is unlit magenta
        }
    auto shovel = resource->LoadAssetNow<ShovelSetting>("Assets/Game/Setting/Shovel.asset", error);
    ASSERT_TRUE(shovel) << error;
    EXPECT_EQ(shovel->MoveSpeed(), 5);
    EXPECT_TRUE(resource->LoadAssetNow<CameraSetting>("Assets/Game/Setting/Camera.asset", error)) << error;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
