/*
 * Turns a replay record into line-based text and back again. Writing is one straight pass over the
 * header fields and frames. Reading cuts the bytes into lines, takes the header lines in one fixed
 * order, then the frame lines up to "end", and the first problem stops it with a message. The
 * words and lines passed around are views into the caller's bytes, so those bytes must stay in
 * place until reading is done. Writer and reader share the phase tables but spell out the line
 * layout separately, so a change to one needs the same change in the other.
 */
#include "game/replay/ReplayFile.h"

#include "engine/platform/Input.h"
#include "engine/core/AssetPath.h"
#include "engine/ui/EventSystem.h"
#include "sdk/ads/AdFaultMode.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace game {

namespace {

using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

// A name's place in its table is the number of its phase: the writer indexes with the phase, and
// the reader stores the index it finds. The asserts below tie the last entry to the enum, so a
// phase inserted before it stops the build instead of shifting the names.
constexpr std::array<const char*, 5> kTouchPhases = {"began", "moved", "stationary", "ended", "canceled"};
constexpr std::array<const char*, 4> kPointerPhases = {"down", "move", "up", "cancel"};
static_assert(static_cast<int>(engine::TouchPhase::Canceled) == 4);
static_assert(static_cast<int>(engine::PointerPhase::Cancel) == 3);

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// The phase is used directly as an index, so it must lie within the table for the event's kind.
// Plain {} makes fmt write the shortest decimal that reads back to the same float.
void WriteEvent(std::string& out, const InputEvent& e) {
    switch (e.kind) {
        case Kind::Touch:
            out += fmt::format("touch {} {} {} {}", e.finger, kTouchPhases[static_cast<size_t>(e.phase)],
                               e.position.x, e.position.y);
            break;
        case Kind::Pointer:
            out += fmt::format("pointer {} {} {} {}", e.finger, kPointerPhases[static_cast<size_t>(e.phase)],
                               e.position.x, e.position.y);
            break;
        case Kind::Focus:
            out += fmt::format("focus {}", OnOff(e.on));
            break;
        case Kind::Pause:
            out += fmt::format("pause {}", OnOff(e.on));
            break;
    }
}

// ---- reading ----------------------------------------------------------------

std::vector<std::string_view> Split(std::string_view line, char separator) {
    // The loop runs one step past the last character so that the final part is pushed too. Empty
    // parts are kept: "a;;b" gives "a", "" and "b", and an empty line gives one empty part.
    // ReadEvent relies on that to refuse a stray separator.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == separator) {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// Runs of spaces and tabs count as one gap, so no word is empty. The words point into the text
// itself, which lets Run work out where a word ends within its line.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The whole text must be the number: "4x" stops at the x and is refused, and a value too big for T
// comes back as an error code. The limits are inclusive, so a finger of 9 passes and 10 does not.
// The result is written only on success.
template <typename T>
bool ReadInt(std::string_view s, T lo, T hi, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The whole text as one decimal number, nothing before or after it.
bool ParseFloat(std::string_view s, float& v) {
#if defined(__cpp_lib_to_chars)
    // Checking the end pointer as well as the error code refuses text such as "1.5px", where a
    // number is read but characters are left over.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
#else
    // The browser's C++ library reads no floats with from_chars. strtof takes
    // more than from_chars does (spaces, '+', hex, "inf"), so those are refused
    // first; the game never changes the C locale, so '.' is the decimal point.
    char buffer[64];
    // A text of 64 characters or more is refused, which leaves room in the buffer for the
    // terminating zero that strtof needs and a string_view does not promise.
    if (s.empty() || s.size() >= sizeof buffer) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    s.copy(buffer, s.size());
    buffer[s.size()] = '\0';
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an older error left
    // there would make a good number look bad.
    errno = 0;
    v = std::strtof(buffer, &end);
    return errno == 0 && end == buffer + s.size();
#endif
}

// from_chars accepts "nan" and "inf". NaN compares false against both limits and would slip
// through them, so the finite check has to be there as well.
bool ReadFloat(std::string_view s, float lo, float hi, float& out) {
    float v = 0;
    if (!ParseFloat(s, v) || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ReadOnOff(std::string_view s, bool& out) {
    // The comma expression assigns the value first and then returns true for "this was readable";
    // the setting itself travels in the out parameter.
    if (s == "on") return out = true, true;
    if (s == "off") return out = false, true;
    return false;
}

// Answers -1 when the name is not in the table, which ReadEvent takes as an unknown phase.
template <size_t N>
int IndexOf(const std::array<const char*, N>& names, std::string_view s) {
    for (size_t i = 0; i < N; ++i)
        if (s == names[i]) return static_cast<int>(i);
    return -1;
}

// One event; "" when it reads, else what is wrong with it.
std::string ReadEvent(std::string_view text, InputEvent& e) {
    std::vector<std::string_view> w = Words(text);
    if (w.empty()) return "an empty event (two ';' in a row, or one at the end)";
    if (w[0] == "touch" || w[0] == "pointer") {
        const bool touch = w[0] == "touch";
        if (w.size() != 5)
            return fmt::format("'{}' takes a finger, a phase and a position: '{} F PHASE X Y'", w[0], w[0]);
        e.kind = touch ? Kind::Touch : Kind::Pointer;
        if (!ReadInt(w[1], 0, ReplayFile::kMaxFinger, e.finger))
            return fmt::format("finger '{}' is not 0 to {}", w[1], ReplayFile::kMaxFinger);
        // The two kinds have tables of their own, so "began" is refused for a pointer and "down"
        // for a touch. The phase may be left at -1 here, but the caller drops the event on a
        // refusal.
        e.phase = touch ? IndexOf(kTouchPhases, w[2]) : IndexOf(kPointerPhases, w[2]);
        if (e.phase < 0)
            return fmt::format(
                "'{}' is not a {} phase ({})", w[2], w[0],
                touch ? "began, moved, stationary, ended, canceled" : "down, move, up, cancel");
        const float m = ReplayFile::kMaxCoordinate;
        if (!ReadFloat(w[3], -m, m, e.position.x) || !ReadFloat(w[4], -m, m, e.position.y))
            return fmt::format("position '{} {}' is not two numbers within {}", w[3], w[4], m);
        return "";
    }
    if (w[0] == "focus" || w[0] == "pause") {
        e.kind = w[0] == "focus" ? Kind::Focus : Kind::Pause;
        if (w.size() != 2 || !ReadOnOff(w[1], e.on)) return fmt::format("'{}' takes 'on' or 'off'", w[0]);
        return "";
    }
    return fmt::format("unknown event '{}' (touch, pointer, focus, pause)", w[0]);
}

// Reads one replay, once: the lines collect in a member that is not cleared. It keeps a view of
// the bytes and a reference to the name, so both must outlive it.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& name) : bytes(bytes), name(name) {}

    bool Fail(size_t line, const std::string& why) {
        error = line > 0 ? fmt::format("replay {}: line {}: {}", name, line, why)
                         : fmt::format("replay {}: {}", name, why);
        // A last line without its newline is most likely where a copy or a write stopped.
        if (line > 0 && line == lines.size() && !bytes.empty() && bytes.back() != '\n' &&
            why.find("truncated") == std::string::npos)
            error += " (the file ends in the middle of this line: truncated?)";
        return false;
    }

    // Fills the record field by field as lines are accepted, so after a failure it holds a mix of
    // read values and defaults. Parse therefore hands in a scratch record.
    bool Run(ReplayFile& r) {
        // Load has its own size limit, but Parse can be called with bytes from elsewhere, so the
        // limit is checked here too.
        if (bytes.size() > ReplayFile::kMaxFileSize)
            return Fail(0, fmt::format("{} bytes is too big for a replay (at most {})", bytes.size(),
                                       ReplayFile::kMaxFileSize));
        if (!SplitLines()) return false;
        size_t at = 0;
        // Takes the next line if it has the right key and exact word count, the key included:
        // "seed 4" is two words. The result points at a member that the next call overwrites, so
        // values must be used before then. The index has already moved on, which makes it equal to
        // the 1-based number of the line just read, ready for Fail.
        auto header = [&](const char* key, size_t words,
                          const char* shape) -> const std::vector<std::string_view>* {
            if (at >= lines.size()) {
                Fail(lines.size(), fmt::format("the file ends before '{}' (truncated)", shape));
                return nullptr;
            }
            current = Words(lines[at]);
            ++at;
            if (current.empty() || current[0] != key || current.size() != words) {
                Fail(at, fmt::format("expected '{}'", shape));
                return nullptr;
            }
            return &current;
        };
        const std::vector<std::string_view>* w = nullptr;

        if (lines.empty()) return Fail(0, "the file is empty (not a replay file)");
        {
            // The first line is read by hand so that a file of another kind and a replay of
            // another format version get different messages. The version is compared as text, so
            // "01" does not pass for 1.
            std::vector<std::string_view> first = Words(lines[0]);
            ++at;
            if (first.size() != 3 || first[0] != "curlwood" || first[1] != "replay")
                return Fail(1, fmt::format("expected 'curlwood replay {}' (not a replay file)",
                                           ReplayFile::kFormatVersion));
            if (first[2] != std::to_string(ReplayFile::kFormatVersion))
                return Fail(1, fmt::format("format version '{}' is not this build's version {}", first[2],
                                           ReplayFile::kFormatVersion));
        }

        if (!(w = header("seed", 2, "seed N"))) return false;
        // The type is spelled out because the plain 0 would otherwise be deduced as int and clash
        // with the unsigned limit.
        if (!ReadInt<uint32_t>((*w)[1], 0, std::numeric_limits<uint32_t>::max(), r.seed))
            return Fail(at, "the seed is not a whole number from 0 to 4294967295");

        if (!(w = header("fixed-dt", 2, "fixed-dt SECONDS"))) return false;
        if (!ReadFloat((*w)[1], ReplayFile::kMinFixedDt, ReplayFile::kMaxFixedDt, r.fixedDt))
            return Fail(at, fmt::format("the fixed step is not a number of seconds from {} to {}",
                                        ReplayFile::kMinFixedDt, ReplayFile::kMaxFixedDt));

        if (!(w = header("screen", 3, "screen WIDTH HEIGHT"))) return false;
        // The lower limit of 1 also matters at playback, where ReplayPlayer divides by these sizes
        // to scale positions.
        if (!ReadFloat((*w)[1], 1, 100000, r.screen.x) || !ReadFloat((*w)[2], 1, 100000, r.screen.y))
            return Fail(at, "the screen is not two sizes in pixels from 1 to 100000");

        if (!(w = header("procedure", 2, "procedure game|test"))) return false;
        if ((*w)[1] != "game" && (*w)[1] != "test") return Fail(at, "the procedure is 'game' or 'test'");
        r.testProcedure = (*w)[1] == "test";

        if (!(w = header("level", 3, "level N chosen|saved"))) return false;
        if (!ReadInt((*w)[1], 1, 1000000, r.level))
            return Fail(at, "the level is not a number from 1 to 1000000");
        if ((*w)[2] != "chosen" && (*w)[2] != "saved") return Fail(at, "the level is 'chosen' or 'saved'");
        r.levelChosen = (*w)[2] == "chosen";

        // The save as the game writes it, on one line: whatever members the save holds.
        if (at >= lines.size()) return Fail(lines.size(), "the file ends before 'save {...}' (truncated)");
        {
            std::string_view line = lines[at++];
            std::vector<std::string_view> words = Words(line);
            if (words.empty() || words[0] != "save")
                return Fail(at, "expected 'save {...}', the saved game as JSON");
            // The JSON may hold spaces, so it is taken as the rest of the line after the key and
            // not from the split words. The key is a view into this same line, which is what makes
            // the pointer difference a valid offset.
            std::string json(
                line.substr(static_cast<size_t>(words[0].data() + words[0].size() - line.data())));
            std::string why;
            // Only a sound record is accepted; every other state ends the reading with the
            // decoder's reason.
            switch (GameDataSystem::DecodeSave(json, false, {}, r.save, why)) {
                case GameDataSystem::SaveState::Sound:
                    break;
                default:
                    return Fail(at, "the saved game is not a sound save record: " + why);
            }
        }

        if (!(w = header("ads", 3, "ads MODE auto-close|manual"))) return false;
        // The parsed mode serves only as a check; the record keeps the mode's text. That copy is
        // also needed because the split word is a view with no terminating zero for c_str.
        sdk::AdFaultMode mode;
        r.ads = std::string((*w)[1]);
        if (!sdk::ParseAdFaultMode(r.ads.c_str(), mode))
            return Fail(at, fmt::format("'{}' is not an ad mode ({})", (*w)[1], sdk::AdFaultModeNames()));
        if ((*w)[2] != "auto-close" && (*w)[2] != "manual")
            return Fail(at, "the ads close 'auto-close' or 'manual'");
        r.adsAutoClose = (*w)[2] == "auto-close";

        if (!(w = header("editor-mode", 2, "editor-mode on|off"))) return false;
        if (!ReadOnOff((*w)[1], r.editorMode)) return Fail(at, "editor-mode is 'on' or 'off'");

        // The step must have been read by now, since game time is checked as frames times step.
        // With the float nearest to 1/60, 5184000 frames come to about 86400.0045 s; the slack of
        // 0.0864 s lets that full day through.
        if (!(w = header("last-frame", 2, "last-frame N"))) return false;
        if (!ReadInt<uint64_t>((*w)[1], 1, ReplayFile::kMaxFrames, r.lastFrame))
            return Fail(at,
                        fmt::format("the last frame is not a number from 1 to {}", ReplayFile::kMaxFrames));
        // The step is a float: a day to within its precision, not to the last bit.
        if (static_cast<double>(r.lastFrame) * r.fixedDt > ReplayFile::kMaxGameSeconds * (1 + 1e-6))
            return Fail(at, fmt::format("the last frame {} at a step of {} s is more than {} s of game time (a day)",
                                        r.lastFrame, r.fixedDt, ReplayFile::kMaxGameSeconds));

        if (!(w = header("frames", 1, "frames"))) return false;

        // Frame numbers start at 1, so starting from 0 lets any valid first frame pass the order
        // check.
        uint64_t previous = 0;
        for (; at < lines.size(); ++at) {
            // The index has not moved on yet in this loop, unlike after a header line, so one is
            // added to get the line number.
            const size_t lineNo = at + 1;
            std::string_view line = lines[at];
            std::vector<std::string_view> words = Words(line);
            // Only blank lines may follow "end"; anything else is refused, so text left behind it
            // is not silently ignored.
            if (words.size() == 1 && words[0] == "end") {
                for (size_t rest = at + 1; rest < lines.size(); ++rest)
                    if (!Words(lines[rest]).empty()) return Fail(rest + 1, "text after 'end'");
                return true;
            }
            if (words.empty()) return Fail(lineNo, "an empty line among the frames");
            ReplayFile::Frame f;
            if (!ReadInt<uint64_t>(words[0], 1, ReplayFile::kMaxFrames, f.frame))
                return Fail(lineNo, fmt::format("'{}' is not a frame number from 1 to {}", words[0],
                                                ReplayFile::kMaxFrames));
            if (f.frame <= previous)
                return Fail(lineNo, fmt::format("frame {} comes after frame {} (frames go up, each once)",
                                                f.frame, previous));
            if (f.frame > r.lastFrame)
                return Fail(lineNo, fmt::format("frame {} is past the last frame {}", f.frame, r.lastFrame));
            previous = f.frame;
            std::string_view rest =
                line.substr(static_cast<size_t>(words[0].data() + words[0].size() - line.data()));
            // A line with just a frame number leaves an empty rest, which splits into one empty
            // event and is refused below. That keeps the rule that each frame read has at least
            // one event.
            std::vector<std::string_view> events = Split(rest, ';');
            if (events.size() > ReplayFile::kMaxEventsPerFrame)
                return Fail(lineNo, fmt::format("{} events in one frame (at most {})", events.size(),
                                                ReplayFile::kMaxEventsPerFrame));
            for (std::string_view text : events) {
                InputEvent e;
                std::string why = ReadEvent(text, e);
                if (!why.empty()) return Fail(lineNo, why);
                f.events.push_back(e);
            }
            r.frames.push_back(std::move(f));
        }
        // Catches a file cut exactly between two lines, where the last line is whole and ends in
        // its newline, so nothing else looks wrong.
        return Fail(lines.size(), "the file ends without 'end' (truncated)");
    }

    std::string error;

private:
    // Checks the bytes while cutting them into lines, so the later steps see only printable ASCII
    // and tabs. A carriage return is accepted only right before a newline and is then taken off
    // the line.
    bool SplitLines() {
        size_t line = 1;
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Plain char may be signed, in which case bytes from 0x80 up would be negative and
            // print wrongly in the message.
            unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == '\n') {
                std::string_view l = bytes.substr(start, i - start);
                if (!l.empty() && l.back() == '\r') l.remove_suffix(1);  // written on Windows
                lines.push_back(l);
                start = i + 1;
                ++line;
                continue;
            }
            const bool text = (c >= 0x20 && c < 0x7F) || c == '\t' ||
                              (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n');
            if (!text)
                return Fail(line, fmt::format("byte 0x{:02X} is not text (a replay is plain ASCII)", c));
            // The newline is handled above and does not count: a line of 4096 characters passes,
            // and the 4097th is refused. The save line is under this limit too.
            if (i - start >= ReplayFile::kMaxLineLength)
                return Fail(line,
                            fmt::format("the line is longer than {} characters", ReplayFile::kMaxLineLength));
        }
        // Keeps a last line that has no newline. A file that does end in one gets no extra empty
        // line here.
        if (start < bytes.size()) lines.push_back(bytes.substr(start));
        return true;
    }

    std::string_view bytes;
    const std::string& name;
    std::vector<std::string_view> lines;
    std::vector<std::string_view> current;
};

}  // namespace

// Nothing is checked on the way out: Parse takes the text back only if the record keeps its
// limits, with frames ascending, none past the last frame and none without events.
std::string ReplayFile::Write() const {
    std::string out;
    out += fmt::format("curlwood replay {}\n", kFormatVersion);
    out += fmt::format("seed {}\n", seed);
    out += fmt::format("fixed-dt {}\n", fixedDt);
    out += fmt::format("screen {} {}\n", screen.x, screen.y);
    out += fmt::format("procedure {}\n", testProcedure ? "test" : "game");
    out += fmt::format("level {} {}\n", level, levelChosen ? "chosen" : "saved");
    // Parsing the save and dumping it without an indent puts it on the one line the format gives
    // it; ordered_json keeps the members in the order they were written.
    out += "save " + nlohmann::ordered_json::parse(GameDataSystem::Serialize(save)).dump() + "\n";
    out += fmt::format("ads {} {}\n", ads, adsAutoClose ? "auto-close" : "manual");
    out += fmt::format("editor-mode {}\n", OnOff(editorMode));
    out += fmt::format("last-frame {}\n", lastFrame);
    out += "frames\n";
    for (const Frame& f : frames) {
        out += std::to_string(f.frame);
        for (size_t i = 0; i < f.events.size(); ++i) {
            // The separator goes before each event but the first, because one at the end of the
            // line would read back as an empty event.
            out += i == 0 ? " " : "; ";
            WriteEvent(out, f.events[i]);
        }
        out += '\n';
    }
    out += "end\n";
    return out;
}

bool ReplayFile::Parse(std::string_view bytes, const std::string& fileName, ReplayFile& out,
                       std::string& error) {
    Reader reader(bytes, fileName);
    // Reading goes into a local record that is moved out only after the whole text has passed, so
    // a refusal cannot leave the caller with half a replay.
    ReplayFile read;
    if (!reader.Run(read)) {
        error = reader.error;
        return false;
    }
    out = std::move(read);
    return true;
}

bool ReplayFile::Load(const std::string& path, ReplayFile& out, std::string& error) {
    // Opened without waiting and read only as a regular file: a pipe given
    // as the replay is refused, not waited on.
    std::string bytes, why;
    if (!engine::AssetPath::ReadFile(path, kMaxFileSize, bytes, &why)) {
        // The reason is recognised by its opening words, so rewording it in ReadFile would send
        // oversized files to the general message below.
        if (why.rfind("is larger than", 0) == 0)
            error = fmt::format("replay {}: too big for a replay (at most {} bytes)", path, kMaxFileSize);
        else
            error = fmt::format("replay {}: cannot be opened ({})", path, why);
        return false;
    }
    return Parse(bytes, path, out, error);
}

}  // namespace game
