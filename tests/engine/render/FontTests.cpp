#include "engine/render/Font.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(FontTest, DecodesUtf8AndSurvivesGarbage) {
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
    EXPECT_TRUE(quads.empty());

    Vector2 size = font->Layout("HH", TextAlignment::Center, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads.front().min.x + quads.back().max.x, 0.0f, 2.0f) << "centred about x = 0";
    EXPECT_GT(size.x, 0.0f);
    font->Layout("HH", TextAlignment::Right, quads);
    EXPECT_LE(quads.back().max.x, 1.0f);

    Vector2 two = font->Layout("a\nb", TextAlignment::Left, quads);
    EXPECT_FLOAT_EQ(two.y, 2 * font->LineHeight());
    EXPECT_LT(quads[1].max.y, quads[0].min.y + 1) << "the second line sits below the first";
}

TEST(FontTest, MissingOrBadFontFileIsAnError) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", 32, &error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
    error.clear();
    EXPECT_EQ(Font::Load("/etc/hostname", 32, &error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace
