/*
 * Parses animator controllers from JSON text and checks the two ways this can end. Sound text
 * gives a filled controller and clears the caller's error string; bad text gives an empty
 * controller, an error that says what is wrong, and the same words in the log at Error level. A
 * well-formed document covers nested values and defaults, a table of broken ones covers the
 * messages, and an empty object marks the border between empty and wrong.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The second transition has no duration and the curve no scale. The test below reads back what the
// parser makes of these gaps, so filling them in here would take away those checks.
const char* kGood = R"({
  "parameters": [ { "name": "Digging", "default": false } ],
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "length": 1.0 },
    { "name": "Digging", "tag": "Digging", "length": 0.6, "curves": [
      { "path": "Blade",
        "position": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.3, "value": [0, -0.1, 0] } ],
        "rotation": [ { "time": 0, "value": [20, 0, 0] } ] } ] } ],
  "transitions": [
    { "from": "Idle", "to": "Digging", "parameter": "Digging", "value": true, "duration": 0.15 },
    { "from": "Digging", "to": "Idle", "parameter": "Digging", "value": false } ]
})";

TEST(AnimatorController, ReadsTheJsonForm) {
    std::string error = "stale";
    AnimatorController c = AnimatorController::Parse(kGood, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.states[1].tag, "Digging");
    EXPECT_FLOAT_EQ(c.states[1].length, 0.6f);
    ASSERT_EQ(c.states[1].curves.size(), 1u);
    EXPECT_EQ(c.states[1].curves[0].path, "Blade");
    EXPECT_EQ(c.states[1].curves[0].position[1].value, Vector3(0, -0.1f, 0));
    EXPECT_TRUE(c.states[1].curves[0].scale.empty());
    ASSERT_EQ(c.transitions.size(), 2u);
    EXPECT_FALSE(c.transitions[1].value);
    EXPECT_FLOAT_EQ(c.transitions[1].duration, 0.25f);  // the default
    EXPECT_EQ(c.defaultState, "Idle");
}

TEST(AnimatorController, BadInputGivesAClearErrorAndAnEmptyController) {
    struct Case {
        const char* json;
        const char* expected;  // part of the error
    };
    // The row with a key at time 2 gives its state no length, so it relies on the default length
    // being shorter than 2. The row with from "*" must complain about the parameter, not about the
    // star.
    const Case cases[] = {
        {"{ \"states\": [", "not valid JSON"},                                        // cut short
        {"[1, 2]", "must be an object"},                                              // wrong root
        {"{ \"states\": 3 }", "states: must be an array"},                            // wrong type
        {"{ \"states\": [ { \"length\": 1 } ] }", "states[0].name: missing"},         // no name
        {"{ \"states\": [ { \"name\": \"A\" }, { \"name\": \"A\" } ] }", "repeats"},  // same name twice
        {"{ \"states\": [ { \"name\": \"A\", \"length\": 0 } ] }", "length must be above 0"},
        {"{ \"states\": [ { \"name\": \"A\", \"length\": 1e400 } ] }",
         "not valid JSON"},  // overflows a double
        {"{ \"states\": [ { \"name\": \"A\", \"length\": 1e300 } ] }",
         "out of range"},  // a float cannot hold it
        {"{ \"states\": [ { \"name\": \"A\", \"curves\": [ { \"position\": [ { \"time\": 2, \"value\": "
         "[0,0,0] } ] } ] } ] }",
         "states[0].curves[0].position[0]: time must lie within"},
        {"{ \"states\": [ { \"name\": \"A\", \"curves\": [ { \"scale\": [ { \"time\": 0, \"value\": [1,1] } "
         "] } ] } ] }",
         "array of 3 numbers"},
        {"{ \"states\": [ { \"name\": \"A\", \"curves\": [ { \"rotation\": [ { \"time\": 0.5, \"value\": "
         "[0,0,0] }, "
         "{ \"time\": 0.2, \"value\": [0,0,0] } ] } ] } ] }",
         "times must not go back"},
        {"{ \"parameters\": [ { \"name\": \"P\" } ], \"states\": [ { \"name\": \"A\" } ], "
         "\"transitions\": [ { \"from\": \"A\", \"to\": \"B\", \"parameter\": \"P\" } ] }",
         "to 'B' is not a state"},
        {"{ \"states\": [ { \"name\": \"A\" } ], "
         "\"transitions\": [ { \"from\": \"*\", \"to\": \"A\", \"parameter\": \"Q\" } ] }",
         "parameter 'Q' is not a parameter"},
        {"{ \"parameters\": [ { \"name\": \"P\", \"default\": 1 } ] }", "must be true or false"},
        {"{ \"states\": [ { \"name\": \"A\" } ], \"defaultState\": \"Z\" }", "defaultState 'Z'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The capture has to exist before Parse runs, or the logged error would be missed. A new
        // one for each row keeps an earlier row's message from passing for this one's.
        LogCapture log;
        std::string error;
        AnimatorController ctl = AnimatorController::Parse(c.json, &error);
        EXPECT_TRUE(ctl.Empty());
        // Nothing that was read before the error may survive. The row with the unknown state B,
        // for instance, holds a valid parameter P and a valid state A, and both must be gone.
        EXPECT_TRUE(ctl.transitions.empty() && ctl.parameters.empty());
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(c.expected, LogLevel::Error));
    }
}

// Having no states is no error as long as nothing refers to one. Empty() alone therefore cannot
// tell a failed parse from this case; the error string can.
TEST(AnimatorController, AnEmptyObjectIsAnEmptyButSoundController) {
    std::string error = "stale";
    AnimatorController c = AnimatorController::Parse("{}", &error);
    EXPECT_TRUE(c.Empty());
    EXPECT_EQ(error, "");
    EXPECT_EQ(c.Validate(), "");
}

}  // namespace
