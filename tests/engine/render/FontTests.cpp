/*
 * Checks how text becomes positioned glyphs, and how a font file is accepted or refused. Decoding
 * turns UTF-8 bytes into code points, and Layout turns a string into one quad per glyph found in
 * the atlas, returning the size of the block. Font::Load reports failure by a null result and a
 * message, while Font::LoadOrShipped logs the error and still hands back a usable font. The file
 * cases rely on Unix paths such as /etc/hostname and /dev/zero.
 */
#include "engine/core/Log.h"
#include "engine/render/Font.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(FontTest, DecodesUtf8AndSurvivesGarbage) {
    // Bad input gives one U+FFFD per byte, not per sequence, so the truncated pair E5 88 yields
    // two and the 'A' after a lone C3 survives. That literal is split because "\xC3A" would be
    // read as a single hex escape.
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"Ab", {'A', 'b'}},               // ASCII
        {"\xC3\xA9", {0xE9}},             // two bytes (é)
        {"\xE5\x88\x86", {0x5206}},       // three bytes (分)
        {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
        {"\xE5\x88", {0xFFFD, 0xFFFD}},   // truncated at the end
        {"\xC3"
         "A",
         {0xFFFD, 'A'}},                 // lead byte without continuation
        {"\x80\xFF", {0xFFFD, 0xFFFD}},  // stray continuation, invalid byte
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // NextCodepoint moves pos forward itself. It has to advance on invalid bytes too, or this
        // loop would never end.
        for (size_t pos = 0; pos < c.text.size();) got.push_back(Font::NextCodepoint(c.text, pos));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(FontTest, LayoutSkipsMissingGlyphsAndAligns) {
    Font* font = Font::Default();
    ASSERT_NE(font, nullptr) << "the default font must be installed";
    std::vector<GlyphQuad> quads;
    font->Layout("A分B", TextAlignment::Left, quads);
    EXPECT_EQ(quads.size(), 2u) << "the Chinese character is not in the atlas and is skipped";
    font->Layout("分数", TextAlignment::Center, quads);
    // Layout replaces what the vector held: the two quads of the previous call are gone.
    EXPECT_TRUE(quads.empty());

    Vector2 size = font->Layout("HH", TextAlignment::Center, quads);
    ASSERT_EQ(quads.size(), 2u);
    // The tolerance leaves room for the blank space at the sides of the glyphs, which the quads
    // need not cover evenly.
    EXPECT_NEAR(quads.front().min.x + quads.back().max.x, 0.0f, 2.0f) << "centred about x = 0";
    EXPECT_GT(size.x, 0.0f);
    font->Layout("HH", TextAlignment::Right, quads);
    EXPECT_LE(quads.back().max.x, 1.0f);

    Vector2 two = font->Layout("a\nb", TextAlignment::Left, quads);
    EXPECT_FLOAT_EQ(two.y, 2 * font->LineHeight());
    // y grows upwards, so the second line has the smaller values.
    EXPECT_LT(quads[1].max.y, quads[0].min.y + 1) << "the second line sits below the first";
}

TEST(FontTest, MissingOrBadFontFileIsAnError) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", 32, &error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
    // Cleared before each load so that a message left by the previous one cannot satisfy the next
    // check.
    error.clear();
    EXPECT_EQ(Font::Load("/etc/hostname", 32, &error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    error.clear();
    EXPECT_EQ(Font::Load("/tmp", 32, &error), nullptr);
    EXPECT_NE(error.find("\"/tmp\" cannot be opened (is a folder"), std::string::npos) << error;
}

TEST(FontTest, AFontThatCannotBeReadFallsBackToTheShippedOne) {
    // A file that is no font, a missing file and a device that never reaches its end; a loader
    // reading to the end of the last would not return.
    for (const char* path : {"/etc/hostname", "/nonexistent/font.ttf", "/dev/zero"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        auto font = Font::LoadOrShipped(path, 32);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(log.Contains(path, LogLevel::Error));
        EXPECT_TRUE(log.Contains("using the shipped font instead", LogLevel::Error));
        auto shipped = Font::Load(Font::kDefaultPath, 32, nullptr);
        ASSERT_NE(shipped, nullptr);
        // Equal atlas pixels show that the fallback is the shipped font baked at the requested
        // height of 32, not merely some font.
        EXPECT_EQ(font->AtlasPixels(), shipped->AtlasPixels());
        EXPECT_FLOAT_EQ(font->LineHeight(), shipped->LineHeight());
    }
}

TEST(FontTest, TheShippedFontBakesEveryLatin1LetterAtTheAskedHeight) {
    auto font = Font::Load(Font::kDefaultPath, 64, nullptr);
    ASSERT_NE(font, nullptr);
    // The pixel height spans ascender to descender; the line adds the gap.
    EXPECT_GT(font->Ascent(), 40);
    EXPECT_LT(font->Ascent(), 64);
    EXPECT_GE(font->LineHeight(), 64);
    EXPECT_LT(font->LineHeight(), 80);
    std::vector<GlyphQuad> quads;
    Vector2 size = font->Layout("AZaz09\xc3\x89\xc3\xbf", TextAlignment::Left, quads);
    // The string is ten bytes but eight characters, as the last two letters take two bytes each.
    EXPECT_EQ(quads.size(), 8u);
    EXPECT_GT(size.x, 8 * 20);
    for (const GlyphQuad& q : quads) {
        EXPECT_GT(q.max.x, q.min.x);
        EXPECT_GT(q.max.y, q.min.y);
        EXPECT_GT(q.uvMax.x, q.uvMin.x);
    }
}

}  // namespace

// The font fuzzer starts from fonts of a few hundred bytes (fuzz/corpus/Font):
// they must be fonts the reader takes whole, or it fuzzes only refusals.
TEST(FontTest, TheFuzzersSmallSeedFontsAreReadAndLaidOut) {
    for (const char* seed : {"seed-tiny", "seed-tiny-composite-cmap12"}) {
        SCOPED_TRACE(seed);
        std::string error;
        // The path starts from the source folder given at build time, so the test does not depend
        // on the working directory.
        auto f = engine::Font::Load(std::string(CURLWOOD_SOURCE_DIR) + "/fuzz/corpus/Font/" + seed, 16, &error);
        ASSERT_NE(f, nullptr) << error;
        std::vector<engine::GlyphQuad> quads;
        f->Layout("Curlwood x3", engine::TextAlignment::Left, quads);
        EXPECT_EQ(quads.size(), 10u) << "every letter but the space has a glyph";
    }
}
