/*
 * Feeds good and broken material JSON, and good and escaping paths, through the asset code and
 * checks both the results and the logged errors. The fixture builds a throwaway asset tree, points
 * the process-wide asset root at it and puts the old root back afterwards. Material tests hold a
 * LogCapture while they parse or load, so the error count and text can be tied to the input. The
 * path tests do without the fixture: one maps text under a made-up root, the other builds real
 * folders and a link.
 */
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files. The old root has to be read before SetRoot replaces it.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("curlwood_material_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Game/Texture");
        std::filesystem::create_directories(root / "Game/Material");
        oldRoot = AssetPath::Root();
        AssetPath::SetRoot(root.string());
        // A 2x1 image: red then half-transparent blue.
        std::string error;
        ASSERT_TRUE(ImageFile::WritePng((root / "Game/Texture/wood.png").string(), 2, 1,
                                        {255, 0, 0, 255, 0, 0, 255, 128}, &error))
            << error;
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(root / "Game/Texture/junk.png") << "not an image at all";
    }
    void TearDown() override {
        // The root goes back before the folder is deleted, so it never names a folder that is
        // gone.
        AssetPath::SetRoot(oldRoot);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::string oldRoot;
};

// The fallback is recognised by opaque magenta plus unlit shading; texture and transparency are
// not compared.
bool IsFallback(const Material& m) {
    return m.color == Color(1, 0, 1, 1) && m.shading == Shading::Unlit;
}

TEST_F(MaterialTest, ReadsEveryField) {
    LogCapture log;
    // The four values differ from the defaults checked below (alpha 0.5 against 1, unlit against
    // lit), so a field that was skipped would show.
    auto m = Material::FromJson(
        R"({"color":[0.2,0.4,0.6,0.5],"texture":"Assets/Game/Texture/wood.png","shading":"unlit","transparent":true})",
        "Wood");
    EXPECT_EQ(m->color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(m->shading, Shading::Unlit);
    EXPECT_TRUE(m->transparent);
    ASSERT_TRUE(m->texture);
    EXPECT_EQ(m->texture->Width(), 2);
    // Four bytes per pixel, so index 7 is the alpha of the second pixel: 1 * 4 + 3.
    EXPECT_EQ(m->texture->Pixels()[7], 128);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    auto defaults = Material::FromJson(R"({"color":[1,0.5,0]})", "Plain");
    EXPECT_EQ(defaults->color, Color(1, 0.5f, 0, 1)) << "alpha defaults to 1";
    EXPECT_EQ(defaults->shading, Shading::Lit);
    EXPECT_FALSE(defaults->transparent);
    EXPECT_FALSE(defaults->texture);
}

TEST_F(MaterialTest, BadInputGivesTheFallbackAndAClearError) {
    struct Case {
        const char* json;
        const char* expectInError;
    } cases[] = {
        {"{\"color\":[1,0", "not valid JSON"},            // truncated file
        {"[1,2,3]", "expected a JSON object"},            // wrong top level
        {R"({"color":"red"})", "\"color\""},              // colour not a list
        {R"({"color":[1,"x",0]})", "numbers"},            // non-number entry
        {R"({"shading":"glossy"})", "glossy"},            // unknown shading
        {R"({"transparent":"yes"})", "\"transparent\""},  // not a bool
        {R"({"texture":"Assets/Game/Texture/missing.png"})", "missing.png\" no such file"},  // missing image
        {R"({"texture":"Assets/Game/Texture/junk.png"})", "junk.png\" is not a PNG file"},   // garbage image
        {R"({"texture":"Assets/../../etc/passwd"})", "leaves the asset root"},  // escapes the root
        {R"({"texture":"/etc/passwd"})", "relative"},                           // absolute path
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so the count of exactly one error cannot include an earlier
        // case's message.
        LogCapture log;
        auto m = Material::FromJson(c.json, "Broken.json");
        ASSERT_TRUE(m) << c.json;
        EXPECT_TRUE(IsFallback(*m)) << c.json;
        // Fatal on a mismatch, because the last check reads Errors()[0].
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.json;
        EXPECT_TRUE(log.Contains("Broken.json", LogLevel::Error)) << c.json;
        EXPECT_TRUE(log.Contains(c.expectInError, LogLevel::Error)) << c.json << " -> " << log.Errors()[0];
    }
}

TEST_F(MaterialTest, LoadsByAssetPath) {
    std::ofstream(root / "Game/Material/Red.json") << R"({"color":[1,0,0,1]})";
    LogCapture log;
    EXPECT_EQ(Material::Load("Assets/Game/Material/Red.json")->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(IsFallback(*Material::Load("Assets/Game/Material/None.json")));
    EXPECT_TRUE(log.Contains("None.json", LogLevel::Error));
}

TEST(AssetPathTest, MapsGamePathsAndRefusesEscapes) {
    std::string old = AssetPath::Root();
    AssetPath::SetRoot("/data/assets");
    struct Case {
        const char* in;
        const char* out;  // empty: refused
    } cases[] = {
        {"Assets/Game/Texture/x.png", "/data/assets/Game/Texture/x.png"},  // the game's form
        {"assets/Game/x.json", ""},                                        // the prefix is "Assets/"
        {"Game/Setting/a.asset", ""},                                      // no prefix at all
        {"Assets/Game/../../x", ""},                                       // parent parts
        {"Assets//x", ""},                                                 // empty part
        {"/etc/passwd", ""},                                               // absolute
        {"C:\\x", ""},                                                     // drive and backslash
        {"", ""},                                                          // nothing
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AssetPath::Resolve(c.in, &error), c.out) << c.in;
        // An error text must be set exactly when the path is refused: *c.out is the terminating
        // zero for the empty string, so both sides are false then.
        EXPECT_EQ(error.empty(), *c.out != 0) << c.in;
    }
    AssetPath::SetRoot(old);
}

}  // namespace

TEST(AssetPathInside, ComparesRealLocationsPartByPart) {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / ("curlwood_inside_" + std::to_string(::getpid()));
    // Leftovers of a run that had the same process id would make create_symlink throw.
    fs::remove_all(base);
    fs::create_directories(base / "assets/Game");
    fs::create_directories(base / "assetsX");
    // Through this link assets/Game/out/a.png really lies at assetsX/a.png, although its text
    // starts with the root.
    fs::create_symlink(base / "assetsX", base / "assets/Game/out");
    std::string root = (base / "assets").string();
    struct Case {
        fs::path file;
        bool inside;
    } cases[] = {
        {base / "assets/Game/a.png", true},         // plain file below the root (need not exist)
        {base / "assets", true},                    // the root itself
        {base / "assetsX/a.png", false},            // a sibling whose name starts like the root
        {base / "assets/Game/out/a.png", false},    // a link that leads out
        {base / "assets/Game/../../a.png", false},  // steps out
    };
    for (auto& c : cases) EXPECT_EQ(engine::AssetPath::IsInside(root, c.file.string()), c.inside) << c.file;
    fs::remove_all(base);
}
