// Replay files: what is written reads back the same, bit for bit, and every
// kind of damage is refused whole, naming the file and the line.
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using engine::InputEvent;
using game::ReplayFile;
using Kind = engine::InputEvent::Kind;

namespace {

// Builds a replay with header fields and events that are easy to lose in text: the largest 32-bit
// seed, a negative coordinate, a tiny one (1e-7), and a step that has no exact binary form. The
// round-trip test compares it field by field, and the damage test uses it as a filled target that
// a failed parse must leave alone.
ReplayFile Sample() {
    ReplayFile r;
    r.seed = 4294967295u;
    r.fixedDt = 0.0166667f;
    r.screen = {540, 960};
    r.level = 14;
    r.levelChosen = true;
    r.save = {7, 123, 4567, false};
    r.ads = "no-callback";
    r.adsAutoClose = false;
    r.editorMode = true;
    r.lastFrame = 900;
    // Two focus events share frame 3, off then on, so the order of events inside one frame has to
    // survive the text as well as their number.
    r.frames.push_back({3, {{Kind::Focus, 0, 0, {0, 0}, false}, {Kind::Focus, 0, 0, {0, 0}, true}}});
    r.frames.push_back(
        {61,
         {{Kind::Touch, 0, static_cast<int>(engine::TouchPhase::Began), {540.25f, 0.1f}, false},
          {Kind::Pointer, 9, static_cast<int>(engine::PointerPhase::Cancel), {-3.5f, 1e-7f}, false}}});
    // This frame's number equals lastFrame, so it also checks that the last frame may itself carry
    // input. The bound is inclusive.
    r.frames.push_back({900, {{Kind::Pause, 0, 0, {0, 0}, true}}});
    return r;
}

// Compares positions by their bytes instead of by float equality, so 0.0 and -0.0 would count as
// different. The other members are plain values, and == is enough for them.
bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.finger == b.finger && a.phase == b.phase &&
           std::memcmp(&a.position, &b.position, sizeof a.position) == 0 && a.on == b.on;
}

// The header of Sample() as text, for damaging one line at a time.
const std::string kHeader =
    "curlwood replay 1\nseed 4\nfixed-dt 0.0166667\nscreen 1080 1920\nprocedure game\nlevel 3 chosen\n"
    "save {\"level\":1,\"coinCount\":0,\"bestScore\":0,\"vibrationOn\":true,\"soundOn\":true}\nads ok auto-close\neditor-mode "
    "off\n"
    "last-frame 100\nframes\n";

}  // namespace

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const ReplayFile r = Sample();
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Parse(r.Write(), "sample.txt", back, error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(std::memcmp(&back.fixedDt, &r.fixedDt, sizeof r.fixedDt), 0);  // the very same step
    EXPECT_EQ(back.screen, r.screen);
    EXPECT_EQ(back.level, 14);
    EXPECT_TRUE(back.levelChosen);
    EXPECT_EQ(back.save.level, 7);
    EXPECT_EQ(back.save.coinCount, 123);
    EXPECT_EQ(back.save.bestScore, 4567);
    EXPECT_FALSE(back.save.vibrationOn);
    EXPECT_EQ(back.ads, "no-callback");
    EXPECT_FALSE(back.adsAutoClose);
    EXPECT_TRUE(back.editorMode);
    EXPECT_EQ(back.lastFrame, 900u);
    // Has to be an ASSERT: the loop below indexes back.frames by r's size, and a shorter result
    // would be read past its end. The events check inside the loop stops for the same reason.
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (size_t i = 0; i < r.frames.size(); ++i) {
        EXPECT_EQ(back.frames[i].frame, r.frames[i].frame);
        ASSERT_EQ(back.frames[i].events.size(), r.frames[i].events.size());
        for (size_t j = 0; j < r.frames[i].events.size(); ++j)
            EXPECT_TRUE(SameEvent(back.frames[i].events[j], r.frames[i].events[j])) << i << " " << j;
    }
    // And the text is stable: written again it is the same.
    EXPECT_EQ(back.Write(), r.Write());
}

TEST(ReplayFile, HandEditedTextWithWindowsLineEndsAndSpacesReads) {
    // The hand edits are several spaces after the frame number, a ';' with a space before it and
    // none after, and an empty line after 'end'. An empty line is accepted there, though one among
    // the frames is refused.
    std::string text = kHeader + "5   pointer 0 down 1 2 ;pointer 0 up 1 2\n100 focus off\nend\n\n";
    std::string crlf;
    // Turns each '\n' into "\r\n" and copies every other character as it is, so the parser has to
    // drop the '\r' before it reads the last word of a line.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ReplayFile r;
    std::string error;
    ASSERT_TRUE(ReplayFile::Parse(crlf, "edited.txt", r, error)) << error;
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].events.size(), 2u);
    EXPECT_EQ(r.frames[1].events[0].kind, Kind::Focus);
}

TEST(ReplayFile, DamagedFilesAreRefusedWithTheLineAndTheReason) {
    struct Case {
        const char* what;
        // A std::string and not a C string, because the NUL byte case carries a zero inside its
        // text. That case passes the length 16 explicitly: 10 characters, the NUL, a newline and
        // the 4 of "end\n".
        std::string text;
        const char* message;  // a part of the error
    };
    const std::string body = "5 pointer 0 down 1 2\n";
    // Changes the first match only. If `from` is not in the text, find gives npos and
    // std::string::replace throws out_of_range, so a case that no longer matches kHeader fails
    // loudly instead of parsing undamaged text.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"not a replay", "hello\n", "line 1: expected 'curlwood replay 1'"},
        {"other format version", replace(kHeader, "replay 1", "replay 2") + "end\n",
         "line 1: format version '2'"},
        {"a header line missing", replace(kHeader, "seed 4\n", "") + "end\n", "line 2: expected 'seed N'"},
        {"a bad seed", replace(kHeader, "seed 4", "seed -4") + "end\n", "line 2: the seed"},
        {"a fixed step of 0", replace(kHeader, "fixed-dt 0.0166667", "fixed-dt 0") + "end\n", "line 3"},
        {"a NaN step", replace(kHeader, "fixed-dt 0.0166667", "fixed-dt nan") + "end\n", "line 3"},
        {"a step of a second", replace(kHeader, "fixed-dt 0.0166667", "fixed-dt 1") + "end\n",
         "line 3: the fixed step is not a number of seconds from 0.001 to 0.05"},
        {"a step of a tenth, whose start-up never ends",
         replace(kHeader, "fixed-dt 0.0166667", "fixed-dt 0.1") + "end\n", "line 3"},
        {"a step just over a twentieth", replace(kHeader, "fixed-dt 0.0166667", "fixed-dt 0.0501") + "end\n",
         "line 3"},
        {"a step just under a thousandth", replace(kHeader, "fixed-dt 0.0166667", "fixed-dt 0.00099") + "end\n",
         "line 3"},
        {"a hundred million frames", replace(kHeader, "last-frame 100", "last-frame 100000000") + "end\n",
         "line 10: the last frame 100000000 at a step of 0.0166667 s is more than 86400 s"},
        {"a day and a frame", replace(kHeader, "last-frame 100", "last-frame 5184002") + "end\n",
         "line 10: the last frame 5184002"},
        {"two days at the smallest step",
         replace(replace(kHeader, "fixed-dt 0.0166667", "fixed-dt 0.001"), "last-frame 100",
                 "last-frame 172800000") + "end\n",
         "line 10"},
        {"an unknown ad mode", replace(kHeader, "ads ok", "ads sometimes") + "end\n", "line 8: 'sometimes'"},
        {"a negative coin count", replace(kHeader, "\"coinCount\":0", "\"coinCount\":-1") + "end\n",
         "line 7: the saved game is not a sound save record"},
        {"a save member of the wrong type", replace(kHeader, "true}", "\"yes\"}") + "end\n", "line 7"},
        {"a save that is not JSON", replace(kHeader, "{\"level\"", "{level") + "end\n", "line 7"},
        {"a save that is no record", replace(kHeader, "{\"level\":1,", "[1,") + "end\n", "line 7"},
        {"no save", replace(kHeader, "save {", "saved {") + "end\n", "line 7: expected 'save {...}'"},
        {"no last frame", replace(kHeader, "last-frame 100", "last-frame 0") + "end\n", "line 10"},
        {"frames out of order", kHeader + "9 focus on\n5 focus off\nend\n",
         "line 13: frame 5 comes after frame 9"},
        {"a frame twice", kHeader + "9 focus on\n9 focus off\nend\n", "line 13"},
        {"a frame past the last", kHeader + "101 focus on\nend\n",
         "line 12: frame 101 is past the last frame"},
        {"a frame 0", kHeader + "0 focus on\nend\n", "line 12"},
        {"a frame number too big", kHeader + "99999999999999999999 focus on\nend\n", "line 12"},
        {"an unknown event", kHeader + "5 jump 1\nend\n", "line 12: unknown event 'jump'"},
        {"a frame without events", kHeader + "5\nend\n", "line 12: an empty event"},
        {"a dangling ';'", kHeader + "5 focus on;\nend\n", "line 12: an empty event"},
        {"a finger out of range", kHeader + "5 pointer 10 down 1 2\nend\n", "line 12: finger '10'"},
        {"a negative finger", kHeader + "5 touch -1 began 1 2\nend\n", "line 12: finger"},
        {"an unknown phase", kHeader + "5 pointer 0 press 1 2\nend\n",
         "line 12: 'press' is not a pointer phase"},
        {"a touch phase on a pointer", kHeader + "5 pointer 0 began 1 2\nend\n", "line 12"},
        {"an infinite position", kHeader + "5 touch 0 began inf 2\nend\n", "line 12: position"},
        {"a position off every screen", kHeader + "5 touch 0 began 1e30 2\nend\n", "line 12: position"},
        {"a missing coordinate", kHeader + "5 touch 0 began 1\nend\n", "line 12"},
        {"focus neither on nor off", kHeader + "5 focus maybe\nend\n", "line 12"},
        {"an empty line among the frames", kHeader + body + "\n" + body + "end\n", "line 13: an empty line"},
        {"truncated after the frames", kHeader + body, "line 12: the file ends without 'end' (truncated)"},
        {"truncated in the header", kHeader.substr(0, 40), "truncated"},
        {"cut in the middle of a line", kHeader + "5 pointer 0 do", "truncated?"},
        {"text after the end", kHeader + "end\n5 focus on\n", "line 13: text after 'end'"},
        {"a NUL byte", kHeader + std::string("5 focus on\0\nend\n", 16), "line 12: byte 0x00 is not text"},
        {"a UTF-8 byte", kHeader + "5 focus \xC3\xA9\nend\n", "line 12: byte 0xC3"},
        {"a line too long", kHeader + "5 " + std::string(5000, ' ') + "focus on\nend\n",
         "line 12: the line is longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh filled target for each case, so a field that the parser overwrote or cleared
        // before failing shows up when the text is compared below.
        ReplayFile r = Sample();
        const std::string before = r.Write();
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(c.text, "bad.txt", r, error));
        EXPECT_NE(error.find("replay bad.txt: "), std::string::npos) << error;
        // Only a part of the message is looked for, so some cases pin just the line number and
        // leave the wording free.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(r.Write(), before);  // nothing was half read into it
    }
}

// The accepting side of the limits in the damage test. Both step bounds and the length of one day
// are inclusive: 86400000 frames at 0.001 s and 1728000 at 0.05 s each come to 86400 s. Neither
// step is exact in binary, so the check must not refuse them over a rounding error.
TEST(ReplayFile, TheStepAndLengthBoundsAreOnesARealRunReaches) {
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    // The third case stays below 5184000, a day at exactly 60 Hz, because 0.0166667 is rounded up:
    // 5184000 steps of it come to about 86400.17 s, already over a day, while 5183000 come to
    // about 86383.5 s.
    struct Case {
        const char* step;
        const char* lastFrame;
    } cases[] = {
        {"0.001", "86400000"},  // a day at 1000 Hz
        {"0.05", "1728000"},    // a day at 20 Hz
        {"0.0166667", "5183000"},  // just under a day at the recorded step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::string text = replace(replace(kHeader, "fixed-dt 0.0166667", std::string("fixed-dt ") + c.step),
                                   "last-frame 100", std::string("last-frame ") + c.lastFrame) +
                           "end\n";
        ReplayFile r;
        std::string error;
        EXPECT_TRUE(ReplayFile::Parse(text, "edge.txt", r, error)) << error;
    }
}

TEST(ReplayFile, TooManyEventsInAFrameAreRefused) {
    std::string line = "5 focus on";
    // Starts at 1 because the line already holds one event, so the finished line has exactly
    // kMaxEventsPerFrame of them. That parses, and one more is refused.
    for (size_t i = 1; i < ReplayFile::kMaxEventsPerFrame; ++i) line += "; focus on";
    ReplayFile r;
    std::string error;
    EXPECT_TRUE(ReplayFile::Parse(kHeader + line + "\nend\n", "full.txt", r, error)) << error;
    EXPECT_FALSE(ReplayFile::Parse(kHeader + line + "; focus off\nend\n", "over.txt", r, error));
    // The 65 is written out, which ties this text to a limit of 64. Changing kMaxEventsPerFrame
    // means changing it here too.
    EXPECT_NE(error.find("line 12: 65 events in one frame"), std::string::npos) << error;
}

TEST(ReplayFile, LoadRefusesMissingAndOversizedFilesUnread) {
    ReplayFile r;
    std::string error;
    EXPECT_FALSE(ReplayFile::Load("/nonexistent/replay.txt", r, error));
    EXPECT_NE(error.find("replay /nonexistent/replay.txt: cannot be opened"), std::string::npos) << error;

    std::filesystem::path big = std::filesystem::temp_directory_path() / "curlwood-replay-too-big.txt";
    {
        // The inner block closes the stream, and so flushes it, before the file is resized and
        // loaded.
        std::ofstream out(big, std::ios::binary);
        out << kHeader;
    }
    std::filesystem::resize_file(big, ReplayFile::kMaxFileSize + 1);  // sparse: costs no disk
    // The file begins with a valid header, so the refusal has to come from its size, one byte over
    // the limit.
    EXPECT_FALSE(ReplayFile::Load(big.string(), r, error));
    EXPECT_NE(error.find("too big"), std::string::npos) << error;
    std::filesystem::remove(big);
    // A pipe or a folder given as the replay is refused at once, never waited on.
    std::filesystem::path pipe = std::filesystem::temp_directory_path() / "curlwood-replay-pipe.txt";
    // Clears a pipe left behind by a run that stopped early, because mkfifo fails when the path
    // already exists.
    std::filesystem::remove(pipe);
    // Nothing ever opens the writing end. An ordinary open for reading would block here for good,
    // so Load has to find out what kind of file this is without waiting, or the test hangs.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReplayFile::Load(pipe.string(), r, error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    std::filesystem::remove(pipe);
    EXPECT_FALSE(ReplayFile::Load(std::filesystem::temp_directory_path().string(), r, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    // The size limit holds for bytes handed over directly too.
    EXPECT_FALSE(ReplayFile::Parse(std::string(ReplayFile::kMaxFileSize + 1, 'a'), "huge.txt", r, error));
    // The text is one long line of 'a' and no replay either, so getting "too big" shows that the
    // size is checked before the first line is judged.
    EXPECT_NE(error.find("too big"), std::string::npos) << error;
}
