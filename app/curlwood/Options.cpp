/*
 * Turns the command line into one Options value, or into nothing plus a message saying what was
 * wrong. ParseOptions walks the arguments once from left to right, fetching values through a small
 * lambda and checking numbers with the range-checking helpers above it. Once the walk is over, it
 * compares the collected options with one another, so the order in which they were typed does not
 * affect those checks. The first problem found ends the parse, and nothing is printed or opened
 * here. The help text is written by hand, apart from the parser, so a new option has to be added
 * in both places.
 */
#include "app/curlwood/Options.h"

#include "sdk/ads/AdFaultMode.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace app {

namespace {
// Reads a decimal whole number and accepts it only if the entire string is used and the value lies
// in lo..hi, both ends included. On failure `out` keeps its old value, so callers may read it only
// after a true result.
bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    // Out-of-range text makes strtoll return the largest or smallest long long. The range test
    // below then refuses it, as long as a caller's limits stay inside those extremes; a limit
    // equal to one of them would let overflow through.
    long long v = std::strtoll(s, &end, 10);
    // `end == s` catches text with no digits, including the empty string, and `*end` catches
    // leftovers: "12a" stops at 'a' and is refused, while "12" stops at the terminator and passes.
    if (!end || *end || end == s || v < lo || v > hi) return false;
    out = v;
    return true;
}
// Same contract as ParseInt, for a float: whole string, inclusive range, `out` written only on
// success. Exponent forms such as "1e-2" are accepted because strtof reads them.
bool ParseFloat(const char* s, float lo, float hi, float& out) {
    char* end = nullptr;
    float v = std::strtof(s, &end);
    // The range test is written as a negated "inside" check because strtof also accepts "nan".
    // Every comparison with NaN is false, so `v < lo || v > hi` would let it pass, whereas this
    // form refuses it.
    if (!end || *end || end == s || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}
// Smaller than this leaves no game to see; larger than any display.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

// Splits at the first lowercase 'x' and checks each side by itself: "1280x720" gives 1280 and 720.
// In "1280x720x2" the second part is "720x2", which ParseInt refuses for its leftover text.
bool ParseSize(const char* s, int& width, int& height) {
    const char* x = std::strchr(s, 'x');
    if (!x) return false;
    // The width needs its own copy that ends before the 'x'; given the original string, ParseInt
    // would see the 'x' as trailing text and fail.
    std::string w(s, x), h(x + 1);
    long long wv, hv;
    if (!ParseInt(w.c_str(), kMinWindowSide, kMaxWindowSide, wv) ||
        !ParseInt(h.c_str(), kMinWindowSide, kMaxWindowSide, hv))
        return false;
    // Both sides have passed by now, so a bad height never leaves a new width paired with the old
    // height. The limits also make the narrowing to int lossless.
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
    return true;
}
}  // namespace

// The defaults quoted in this text, such as 540x960 and the ad mode ok, repeat the initial values
// in Options; changing one means changing the other.
std::string UsageText() {
    return "Usage: curlwood [options]\n"
           "\n"
           "  --help               show this text and exit\n"
           "  --headless           run without a window (nothing is drawn)\n"
           "  --frames N           run N frames, then exit (default: until the window closes)\n"
           "  --fixed-dt SECONDS   advance every frame by this step (repeatable runs)\n"
           "  --seed N             seed of the random generator (default: a new one from the\n"
           "                       system's entropy each launch, printed in the log)\n"
           "  --data-dir DIR       folder of the saved game (default: $XDG_DATA_HOME/Curlwood)\n"
           "  --assets DIR         asset root holding Game/... (default: the installed assets)\n"
           "  --editor-mode        read assets straight from their folder; save file in plain text;\n"
           "                       advertisements pass at once\n"
           "  --trace-events       print one line 'event <Name>' per delivered game event\n"
           "  --trace-reports      print one line 'report <Name> <values>' per reported event\n"
           "  --ads MODE           how the local ad network behaves: ok (default), no-fill,\n"
           "                       fail-display, no-callback, slow\n"
           "  --autoplay [rhythm]  a bot plays once the game is ready: it reads the level ahead\n"
           "                       (blocks, walls and their thresholds, the end) and presses and\n"
           "                       lifts the finger to pass it, and presses the result forms'\n"
           "                       buttons; 'rhythm' keeps a simple press-and-lift clock instead.\n"
           "                       It lifts for good just before --frames ends, unless a\n"
           "                       --screenshot is taken (the picture shows play as it is)\n"
           "  --autoplay-trace     the bot prints one line 'bot FRAME z=... down|up REASON' each\n"
           "                       time it changes its mind, and one per roll it throws\n"
           "                       (the winning bot; implies --autoplay)\n"
           "  --audit-view         check each segment and terrain piece the level shows or hides\n"
           "                       against the camera's view that frame; an error names each one\n"
           "                       that was in view, and a last line sums up ('View audit: ...')\n"
           "  --audit-throws       watch every thrown roll: one that comes back to the blade, or\n"
           "                       lies at rest just ahead of it when the next roll starts, is\n"
           "                       named in the log, and a last line sums up ('throw audit: ...')\n"
           "  --autoplay-break     the bot never lifts for what stands in the way, so the\n"
           "                       shovel breaks (implies --autoplay)\n"
           "  --autoplay-revive    on the retry form the bot watches the rewarded ad to revive\n"
           "                       when one is offered, else restarts (implies --autoplay)\n"
           "  --level N            play level N as if the save said so; the save keeps its level\n"
           "                       and other values, and changes only when a level is passed\n"
           "  --summary FILE       at exit, write what the run came to as one JSON object: level,\n"
           "                       seed, passed, cause of failure, time to pass, score, coins,\n"
           "                       rolls thrown, blocks broken, breaks, revives, frames, game\n"
           "                       and wall seconds\n"
           "  --until-result       end the run as soon as the level is passed or failed (a break\n"
           "                       that is not revived); --frames still bounds it\n"
           "  --quick-exit         once the run is over and its replay and summary are written,\n"
           "                       end the process without taking the scene apart (the balance\n"
           "                       report's workers); a window still closes as usual\n"
           "  --test-scene         the shovel on a fixed stretch of test segments (no forms,\n"
           "                       settings or saved game); a run is under way from the start\n"
           "  --record FILE        write the run's inputs, seed, step, level, starting save and ad\n"
           "                       mode to a replay file at exit (the step is 1/60 s unless\n"
           "                       --fixed-dt says otherwise)\n"
           "  --replay FILE        play a replay file: its seed, step, level and inputs, no bot, from\n"
           "                       its starting save in a throw-away data folder (or in --data-dir,\n"
           "                       whose own save is kept if it has one), until its last frame; a\n"
           "                       damaged file is refused with exit status 2\n"
           "  --digest             print 'digest <hex>' at exit: a hash of level, score, coins, best\n"
           "                       score, the shovel's pose and every live object's pose\n"
           "  --screenshot PATH    write the last frame as a PNG\n"
           "  --shot-on EVENT[+N]  in a window, a PNG N frames after the first such game event\n"
           "                       (repeatable), written to --shot-dir DIR as EVENT+N.png\n"
           "  --demo [NAME]        open a viewer scene instead of the game (scene, roll, ad,\n"
           "                       level)\n"
           "  --stats              print render figures (mesh bytes uploaded and objects\n"
           "                       drawn per frame) every 120 frames and at exit, and\n"
           "                       the average frame time at exit\n"
           "  --fullscreen         open the window full screen (F11 switches while running)\n"
           "  --window-size WxH    window size, e.g. 1280x720 (default 540x960); the portrait\n"
           "                       game stays 9:16 in the middle, black bars beside it\n"
           "  --no-vsync           do not wait for the display's refresh (to measure frame times)\n"
           "  --trace-sound        print one line 'sound <Effect> at <seconds> s' per effect started\n"
           "                       (seconds into the mixed sound, as a recording of it has them)\n"
           "  --mute               no sound this session (the saved sound switch is kept)\n"
           "  --set FILE:FIELD=VALUE  change one field of one content file for this run\n"
           "                       (repeatable); FILE is under Assets/Game/, FIELD its keys and\n"
           "                       array indexes joined by dots, VALUE JSON, e.g.\n"
           "                       --set Setting/Shovel.asset:moveSpeed=4\n"
           "                       --set Table/LevelDistance.bytes:3.CompleteDistance=95;\n"
           "                       a field that is not there or a value the game would not take\n"
           "                       is refused before anything runs\n"
           "  --watch              read settings, entity, form and segment templates and the level\n"
           "                       table again when their files change: a setting takes effect at\n"
           "                       once where it can, else the level restarts from the same seed;\n"
           "                       a bad edit is shown and logged and the last good content stays\n"
           "  --no-effects         no screen effects (shakes, flashes, flying coins, confetti);\n"
           "                       they only draw, so runs and their digests are the same\n"
           "\n"
           "In the window: the left mouse button, the space bar and a gamepad's face buttons and\n"
           "triggers are fingers (hold to pare, let go to throw; several held are several\n"
           "fingers); Esc or closing the window quits; F11 toggles full screen.\n";
}

// An empty result comes with `error` filled in. On success `error` is left as the caller passed
// it, so test the returned optional and not the string. Giving --help does not stop the parse: a
// bad argument after it still makes the whole call fail.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Fetches the value that follows an option. `i` is taken by reference and moved onto the
    // value, so the loop's own increment then steps past it. The next argument is taken whatever
    // it looks like, even with a leading dash: "--seed -5" yields "-5", which the range check then
    // refuses.
    auto need = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    // Starts at 1 because argv[0] is conventionally the program's name. When an option with a
    // single value is repeated, the later value replaces the earlier one; --shot-on and --set
    // collect theirs instead.
    for (int i = 1; i < argc; ++i) {
        // The string_view makes the comparisons below look at the characters; comparing the raw
        // char pointers would compare addresses.
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = need(i, "--frames");
            long long n;
            if (!v) return std::nullopt;
            // Zero is accepted and equals the default, which means no frame limit. The upper bound
            // keeps the cast to int below lossless.
            if (!ParseInt(v, 0, 100000000, n)) {
                error = "--frames takes a whole number from 0 to 100000000, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--fixed-dt") {
            const char* v = need(i, "--fixed-dt");
            if (!v) return std::nullopt;
            // Writes straight into the options, which is fine because a failed parse leaves the
            // field alone and the whole result is dropped anyway. The lower bound keeps out 0, the
            // value that stands for real time.
            if (!ParseFloat(v, 0.0001f, 1.0f, o.fixedDt)) {
                error = "--fixed-dt takes seconds from 0.0001 to 1, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.fixedDtGiven = true;
        } else if (a == "--seed") {
            const char* v = need(i, "--seed");
            long long n;
            if (!v) return std::nullopt;
            // The upper limit is the largest uint32_t, so the cast keeps every accepted seed
            // intact. Parsing goes through long long because that value does not fit a 32-bit
            // signed integer.
            if (!ParseInt(v, 0, 4294967295LL, n)) {
                error = "--seed takes a whole number from 0 to 4294967295, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint32_t>(n);
            // The seed field starts at 1, so "--seed 1" could not be told from no option by its
            // value alone; the flag records the difference.
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            const char* v = need(i, "--data-dir");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--assets") {
            const char* v = need(i, "--assets");
            if (!v) return std::nullopt;
            o.assetsDir = v;
        } else if (a == "--editor-mode") {
            o.editorMode = true;
        } else if (a == "--trace-events") {
            o.traceEvents = true;
        } else if (a == "--trace-reports") {
            o.traceReports = true;
        } else if (a == "--ads") {
            const char* v = need(i, "--ads");
            if (!v) return std::nullopt;
            sdk::AdFaultMode mode;
            // The parsed mode serves only as a check and is then dropped; Options keeps the text,
            // so whoever uses it has to parse it again.
            if (!sdk::ParseAdFaultMode(v, mode)) {
                error = "--ads takes one of " + std::string(sdk::AdFaultModeNames()) + ", not '" + v + "'";
                return std::nullopt;
            }
            o.ads = v;
            o.adsGiven = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
            // The value is optional: the next argument belongs to --autoplay only if it does not
            // start with a dash. "--autoplay rhythm" consumes two arguments, while in "--autoplay
            // --mute" the second is left for the next pass of the loop.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                std::string_view kind = argv[++i];
                if (kind != "rhythm" && kind != "win") {
                    error =
                        "--autoplay takes 'rhythm' or 'win' (or nothing), not '" + std::string(kind) + "'";
                    return std::nullopt;
                }
                // Naming 'win' clears an earlier 'rhythm', whereas a later bare --autoplay leaves
                // that choice as it was.
                o.autoplayRhythm = kind == "rhythm";
            }
        } else if (a == "--autoplay-trace") {
            // Turning on the bot here as well means the replay check further down catches this
            // option too, though its message then names --autoplay.
            o.autoplay = true;
            o.autoplayTrace = true;
        } else if (a == "--audit-view") {
            o.auditView = true;
        } else if (a == "--audit-throws") {
            o.auditThrows = true;
        } else if (a == "--autoplay-break") {
            o.autoplay = true;
            o.autoplayBreak = true;
        } else if (a == "--autoplay-revive") {
            o.autoplay = true;
            o.autoplayRevive = true;
        } else if (a == "--shot-on") {
            const char* v = need(i, "--shot-on");
            if (!v) return std::nullopt;
            // Kept as typed, in order; the "Event+N" form is not taken apart here.
            o.shotsOn.push_back(v);
        } else if (a == "--shot-dir") {
            const char* v = need(i, "--shot-dir");
            if (!v) return std::nullopt;
            o.shotDir = v;
        } else if (a == "--screenshot") {
            const char* v = need(i, "--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--demo") {
            o.demo = "scene";
            // With no name the viewer scene is "scene". The name is not checked here, and a next
            // argument starting with a dash is read as another option.
            if (i + 1 < argc && argv[i + 1][0] != '-') o.demo = argv[++i];
        } else if (a == "--level") {
            const char* v = need(i, "--level");
            long long n;
            if (!v) return std::nullopt;
            // Starts at 1 because a level of 0 in Options means that none was asked for; the later
            // checks rely on `level > 0`.
            if (!ParseInt(v, 1, 1000000, n)) {
                error = "--level takes a level number from 1 to 1000000, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--summary") {
            const char* v = need(i, "--summary");
            if (!v) return std::nullopt;
            // An empty summary name stands for "no summary" in Options, so accepting one would
            // silently drop the request.
            if (!*v) {
                error = "--summary needs a file name";
                return std::nullopt;
            }
            o.summary = v;
        } else if (a == "--until-result") {
            o.untilResult = true;
        } else if (a == "--quick-exit") {
            o.quickExit = true;
        } else if (a == "--record") {
            const char* v = need(i, "--record");
            if (!v) return std::nullopt;
            o.record = v;
        } else if (a == "--replay") {
            const char* v = need(i, "--replay");
            if (!v) return std::nullopt;
            o.replay = v;
        } else if (a == "--digest") {
            o.digest = true;
        } else if (a == "--test-scene") {
            o.testScene = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            // vsync starts out true, so this switch clears its field where the other plain
            // switches set theirs.
            o.vsync = false;
        } else if (a == "--window-size") {
            const char* v = need(i, "--window-size");
            if (!v) return std::nullopt;
            if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
                // The limits in the message come from the same constants that ParseSize checks, so
                // the two cannot drift apart.
                error = "--window-size takes WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) +
                        " to " + std::to_string(kMaxWindowSide) + " (e.g. 1280x720), not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--trace-sound") {
            o.traceSound = true;
        } else if (a == "--no-effects") {
            o.noEffects = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--set") {
            const char* v = need(i, "--set");
            if (!v) return std::nullopt;
            // Order is kept and nothing is parsed here; FILE:FIELD=VALUE is stored whole.
            o.sets.emplace_back(v);
        } else if (a == "--watch") {
            o.watch = true;
        } else {
            // Names are compared whole, so a stray word and the joined form "--seed=5" both end up
            // here.
            error = "unknown option '" + std::string(a) + "' (see --help)";
            return std::nullopt;
        }
    }
    if (!o.replay.empty()) {
        // What the run plays comes from the file, and nobody else plays it.
        std::string clash;
        // Only the first entry spells out std::pair, which gives the list its element type; the
        // others convert to it. All clashes are gathered before failing, in table order: "--seed 7
        // --level 3" beside --replay reports "--level, --seed". An option that should be refused
        // with --replay needs an entry here.
        for (auto [given, name] : {std::pair{o.autoplay, "--autoplay"},
                                   {!o.record.empty(), "--record"},
                                   {!o.demo.empty(), "--demo"},
                                   {o.testScene, "--test-scene"},
                                   {o.level > 0, "--level"},
                                   {o.fixedDtGiven, "--fixed-dt"},
                                   {o.seedGiven, "--seed"},
                                   {o.frames > 0, "--frames"},
                                   {o.adsGiven, "--ads"},
                                   {o.watch, "--watch"},
                                   {o.editorMode, "--editor-mode"}})
            if (given) clash += std::string(clash.empty() ? "" : ", ") + name;
        if (!clash.empty()) {
            error =
                "--replay takes the run's settings and inputs from the file; it cannot be combined with " +
                clash;
            return std::nullopt;
        }
    }
    if (!o.record.empty() && !o.demo.empty()) {
        error = "--record records the game, not a --demo scene";
        return std::nullopt;
    }
    // Uses the flag so that a step typed by the user wins: with "--fixed-dt 0.02" the recording
    // keeps 0.02. The flag itself stays false when the default is filled in, so it still means
    // "typed on the command line".
    if (!o.record.empty() && !o.fixedDtGiven) o.fixedDt = 1.0f / 60.0f;  // a recording needs a fixed step
    if (o.testScene && o.level > 0) {
        error = "--level plays the game; the test scene has no levels (use one or the other)";
        return std::nullopt;
    }
    // Either option alone is enough to refuse the test scene, and one message covers both.
    if (o.testScene && (o.untilResult || !o.summary.empty())) {
        error = "--summary and --until-result follow a level; the test scene has none";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
