// Every reader of bytes from outside the program (templates, materials,
// images, animator controllers, settings, the level table, the save, the
// report data, the device id, fonts, UTF-8 text) fed the same seeded table of garbage plus
// every truncation of one small valid file of its own. Each case must end
// without a crash or a sanitizer report, log a clear error, and leave the
// reader's fallback in place.
#include "engine/anim/AnimatorController.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/template/TemplateAssets.h"
#include "game/core/Framework.h"
#include "game/data/CameraSetting.h"
#include "game/data/DataFolder.h"
#include "game/data/GameDataSystem.h"
#include "game/data/GameSetting.h"
#include "game/data/LevelDistanceTable.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/RollGenerateSetting.h"
#include "game/data/SettingLoaders.h"
#include "game/data/ShovelSetting.h"
#include "game/replay/ReplayFile.h"
#include "game/roll/RollColliderMeshGenerator.h"
#include "game/services/ReportEventComponent.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// One row of a case table. The name goes into SCOPED_TRACE so that a failure tells which input
// caused it, and TextureDecode also looks up its expected message by it.
struct Garbage {
    std::string name;
    // Held as std::string because many inputs contain NUL bytes. Rows built from a plain literal
    // end at the first NUL, so an input with NULs needs the constructor that takes a length.
    std::string bytes;
};

// The generator comes in by reference, so successive calls continue one sequence instead of
// repeating it. The output of mt19937 is fixed by the standard, so a given seed gives the same
// bytes on every platform.
std::string RandomBytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// The shared table. Every entry is garbage for every reader below; `valid`
// adds its truncations at every length short of whole (or at `stride` steps
// for big files).
std::vector<Garbage> GarbageFor(const std::string& valid, size_t stride = 1) {
    // The seed is fixed so that a failing random case can be run again. The random rows below draw
    // from this one generator in the order they are listed, so a new random row placed before them
    // changes the bytes of those after it.
    std::mt19937 rng(20261223);
    std::vector<Garbage> g = {
        {"empty", ""},
        {"one byte {", "{"},
        {"one NUL byte", std::string(1, '\0')},
        {"one 0xFF byte", "\xff"},
        {"whitespace only", " \n\t "},
        {"a JSON array", "[1, 2, 3]"},
        {"a JSON number", "42"},
        {"a JSON string", "\"Assets/Game/Setting/Camera.asset\""},
        {"JSON null", "null"},
        {"JSON true", "true"},
        {"100000 open brackets", std::string(100000, '[')},
        {"100000 nested arrays", std::string(100000, '[') + std::string(100000, ']')},
        {"100000 nested objects",
         [] {
             // Builds {"a":{"a": ... 1 ... }} with as many closing braces as opening ones. The
             // text is well-formed JSON, so its depth is what strains a recursive reader, unlike
             // the row of open brackets, which is also unfinished.
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "{\"a\":";
             s += "1";
             s += std::string(100000, '}');
             return s;
         }()},
        {"a huge integer", "123456789012345678901234567890123456789"},
        {"a huge float", "1e400"},
        {"NaN literal", "NaN"},
        {"Infinity literal", "-Infinity"},
        {"invalid UTF-8 in a string", "{\"name\": \"\xff\xfe\xfd\"}"},
        {"overlong UTF-8 '/'", "{\"name\": \"\xc0\xaf\"}"},
        {"a UTF-8 surrogate", "{\"name\": \"\xed\xa0\x80\"}"},
        {"a lone escaped surrogate", "{\"name\": \"\\ud800\"}"},
        {"a UTF-8 BOM then garbage", "\xef\xbb\xbf\x01\x02"},
        {"a duplicated key", "{\"a\": 1, \"a\": [}"},
        {"random 3 bytes", RandomBytes(rng, 3)},
        {"random 17 bytes", RandomBytes(rng, 17)},
        {"random 256 bytes", RandomBytes(rng, 256)},
        {"random 4096 bytes", RandomBytes(rng, 4096)},
        {"random 70000 bytes", RandomBytes(rng, 70000)},
    };
    // Cuts run one byte at a time up to 64 bytes and then in steps of stride. With a stride of
    // 4093 the lengths are 0, 1, ... 64, 4157, 8250 and so on. The bound is strict, so the whole
    // file is never added as garbage, and an empty valid adds nothing.
    for (size_t n = 0; n < valid.size(); n += (n < 64 ? 1 : stride))
        g.push_back({"valid file cut to " + std::to_string(n) + " bytes", valid.substr(0, n)});
    return g;
}

bool LoggedError(const LogCapture& log) {
    return !log.Errors().empty();
}
/// Readers that keep going past a field they do not know warn instead.
bool LoggedProblem(const LogCapture& log) {
    return log.Contains("", LogLevel::Warning);
}

// A world with the framework (resources, scenes, events) reading a throw-away asset root.
class GarbageInput : public curlwood::test::GameFixture {
protected:
    // The asset root has to be in the options before the base SetUp starts the world with them.
    // The loaders and the resource pointer come after it, when the framework exists. A failed
    // ASSERT here makes gtest skip the test body, so the tests use resources without a null check.
    void SetUp() override {
        options.assetRoot = assets.Root().string();
        GameFixture::SetUp();
        framework::TemplateAssets::RegisterLoader();
        game::SettingLoaders::Register();
        resources = game::Framework::Resource();
        ASSERT_NE(resources, nullptr);
    }

    /// Loads `bytes` as an asset of type T through the framework. On success
    /// `check` judges the record; either way an error must be logged.
    template <typename T>
    void ThroughResources(const std::string& assetPath, const std::string& valid, std::vector<Garbage> extra,
                          std::function<void(const T&)> check = {}) {
        // Shared garbage first, then the rows the caller knows to be wrong for this type. The copy
        // is needed because extra holds just the type's own rows.
        auto cases = GarbageFor(valid);
        cases.insert(cases.end(), extra.begin(), extra.end());
        int serial = 0;
        for (const Garbage& g : cases) {
            SCOPED_TRACE(assetPath + ": " + g.name);
            // A fresh name per case: the cache keeps what once loaded.
            std::string path = assetPath + "." + std::to_string(serial++);
            assets.Write(path, g.bytes);
            // A new capture for each case, opened before the load, so that a message left by an
            // earlier case cannot satisfy the checks of this one.
            LogCapture log;
            // Two flags, because a load that never calls back must be told apart from one that
            // failed. Both callbacks set answered, and the failure callback also sets failed.
            bool answered = false, failed = false;
            std::shared_ptr<T> got;
            // The callbacks write to locals of this loop pass by reference, so they have to run
            // before the pass ends. The handle is kept in a local for the same span.
            framework::AssetLoad load = resources->LoadAsset<T>(
                path,
                [&](std::shared_ptr<T> t) {
                    answered = true;
                    got = std::move(t);
                },
                [&](const std::string&, const std::string&) {
                    answered = true;
                    failed = true;
                });
            // Two frames are the whole allowance for an answer. A loader that needs longer fails
            // the next line.
            StepFrames(2);
            // ASSERT returns from this helper, which is why it must return void. The remaining
            // cases of the table are then skipped, while the EXPECT lines let the loop go on.
            ASSERT_TRUE(answered);
            EXPECT_TRUE(LoggedProblem(log));
            if (failed) {
                // The error must contain the full path with its serial number, so a general
                // message that does not say which asset failed is not enough.
                EXPECT_TRUE(log.Contains(path, LogLevel::Error));
            } else {
                // Garbage may still load, for instance an object with nothing but unknown fields.
                // The record must then exist and satisfy the caller's check. Without a check, any
                // record passes as long as a problem was logged.
                ASSERT_NE(got, nullptr);
                if (check) check(*got);
            }
        }
    }

    // Each TEST_F gets its own fixture object, so files written here do not carry over from one
    // test to the next.
    curlwood::test::AssetFolder assets;
    // Borrowed from the framework and filled in by SetUp. The fixture does not delete it.
    framework::ResourceComponent* resources = nullptr;
};

// ---------------------------------------------------------------- templates

const char* kTemplate =
    R"({"name":"Root","position":[0,1,2],"children":[{"name":"Child","rotation":[0,90,0]}]})";

// Every case, shared or specific, must give a null template and an error that starts its position
// with "$" after the asset path. Unlike the material and controller readers, this one has no case
// here that passes with a warning.
TEST_F(GarbageInput, TemplateParse) {
    std::vector<Garbage> cases = GarbageFor(kTemplate);
    // Uses the real name and children fields, so the depth goes through the template's own
    // handling of children and not just through JSON parsing. Each level is a correct object on
    // its own.
    cases.push_back({"children nested 100000 deep", [] {
                         std::string s;
                         for (int i = 0; i < 100000; ++i) s += R"({"name":"n","children":[)";
                         s += R"({"name":"leaf"})";
                         for (int i = 0; i < 100000; ++i) s += "]}";
                         return s;
                     }()});
    // 1e300 fits a double but lies far past the largest float, about 3.4e38, so it parses as a
    // number and has to be refused when it becomes a coordinate.
    cases.push_back({"a position of huge numbers", R"({"name":"a","position":[1e300,0,0]})"});
    // Twenty nines are about 1e20, more than an unsigned 64-bit integer holds (about 1.8e19), so
    // the value cannot be read as an integer and range-checked afterwards.
    cases.push_back({"a layer far out of range", R"({"name":"a","layer":99999999999999999999})"});
    cases.push_back({"a name with a slash", R"({"name":"a/b"})"});
    cases.push_back({"an unknown component", R"({"name":"a","components":[{"component":"Nope"}]})"});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        std::string error;
        auto t = engine::Template::Parse("Assets/Game/Entity/Junk.prefab.json", g.bytes, error);
        EXPECT_EQ(t, nullptr);
        EXPECT_NE(error.find("Assets/Game/Entity/Junk.prefab.json: $"), std::string::npos) << error;
    }
    // The counterpart of the loop: the untouched template must parse, otherwise a parser that
    // refuses everything would pass the cases above.
    std::string error;
    EXPECT_NE(engine::Template::Parse("ok", kTemplate, error), nullptr) << error;
}

// Counts that are each sound but whose product is not, and object counts
// only a generated file would hold: refused before anything is built.
TEST_F(GarbageInput, TemplateCountsAreBoundedByTheirProduct) {
    // Gives n children under one root, hence n + 1 objects in total. That is why objects(9999) is
    // the largest document accepted and objects(10000) the smallest refused. The comma goes before
    // every child but the first.
    auto objects = [](int n) {
        std::string s = R"({"name":"Root","children":[)";
        for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"name":"c"})";
        return s + "]}";
    };
    // Doubled braces are how fmt writes a literal brace, and the two single pairs take segments
    // and rings. The limit of 1048576 is 1024 x 1024, so 1100 x 1000 is over it and 1000 x 1000
    // under. At 100000 x 100000 the product is 1e10, which no longer fits 32 bits.
    auto sphere = [](int segments, int rings) {
        return fmt::format(R"({{"name":"Ball","components":[{{"component":"MeshFilter","mesh":
            {{"primitive":"sphere","segments":{},"rings":{}}}}}]}})",
                           segments, rings);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* error;  ///< empty: it builds
    } cases[] = {
        {"a sphere of 100000 x 100000 segments", sphere(100000, 100000), "makes more than 1048576 vertices"},
        {"a sphere of 1100 x 1000 segments", sphere(1100, 1000), "makes more than 1048576 vertices"},
        {"a sphere of 1000 x 1000 segments", sphere(1000, 1000), ""},
        {"10001 objects", objects(10000), "more than 10000 objects"},
        {"10000 objects", objects(9999), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto t = engine::Template::Parse("Assets/Game/Entity/Big.prefab.json", c.text, error);
        std::vector<engine::GameObject*> roots;
        // Instantiate runs only when parsing succeeded, and both write to the same error string.
        // The test therefore accepts a refusal from either stage, as long as the text is right.
        bool built = t && engine::TemplateInstantiator::Instantiate(*t, {}, roots, error);
        // Looks at the first character of the expected text, so an empty string stands for a case
        // that must build.
        if (*c.error) {
            EXPECT_FALSE(built);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("Assets/Game/Entity/Big.prefab.json: $"), std::string::npos) << error;
        } else {
            EXPECT_TRUE(built) << error;
        }
        // Destroyed at once, before the next case, so that the thousands of objects of one case do
        // not stay in the world for the others.
        for (engine::GameObject* r : roots) engine::Object::DestroyImmediate(r);
    }
}

TEST_F(GarbageInput, TemplateThroughTheFramework) {
    ThroughResources<engine::Template>("Assets/Game/Entity/Junk.prefab.json", kTemplate, {});
}

// ---------------------------------------------------------------- materials

const char* kMaterial = R"({"color":[1,0.5,0.25,1],"shading":"unlit","transparent":false})";

// Compares red, green, blue and shading with the engine's own fallback. Alpha and texture are left
// out, so a material that happens to share those four values counts as the fallback too.
bool IsFallback(const engine::Material& m) {
    auto f = engine::Material::Fallback();
    return m.color.r == f->color.r && m.color.g == f->color.g && m.color.b == f->color.b &&
           m.shading == f->shading;
}

// Shared by the direct test and the one through the framework, so that both paths see the same
// field errors. Each row is well-formed JSON with a single wrong field.
std::vector<Garbage> MaterialFieldGarbage() {
    return {
        {"a colour of 5 numbers", R"({"color":[1,1,1,1,1]})"},
        {"a colour of strings", R"({"color":["r","g","b"]})"},
        {"shading of a number", R"({"shading":3})"},
        {"an unknown shading", R"({"shading":"shiny"})"},
        {"a texture that leaves the root", R"({"texture":"Assets/../../etc/passwd"})"},
        {"a texture that is not an image", R"({"texture":"Assets/Game/Texture/junk.png"})"},
        {"a missing texture", R"({"texture":"Assets/Game/Texture/none.png"})"},
    };
}

TEST_F(GarbageInput, MaterialFromJson) {
    // Has a genuine PNG signature followed by text, so a reader that looks no further than the
    // first eight bytes would take it for an image.
    assets.Write("Assets/Game/Texture/junk.png", "\x89PNG\r\n\x1a\n garbage");
    auto cases = GarbageFor(kMaterial);
    for (const Garbage& g : MaterialFieldGarbage()) cases.push_back(g);
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        LogCapture log;
        auto m = engine::Material::FromJson(g.bytes, "Junk.mat");
        ASSERT_NE(m, nullptr);
        // FromJson gives a material in either branch, never null. The fallback must come with an
        // error naming the source, and anything else must come with a warning about an unknown
        // field, so no garbage passes silently.
        if (IsFallback(*m))
            EXPECT_TRUE(log.Contains("Junk.mat", LogLevel::Error));
        else  // an object of unknown fields: the defaults, and a word about each field
            EXPECT_TRUE(log.Contains("unknown field", LogLevel::Warning));
    }
}

TEST_F(GarbageInput, MaterialColoursAreClampedNotCastOutOfRange) {
    // Numbers past a float's range are clamped, not converted (which is undefined).
    LogCapture log;
    // Red 1e300 and blue 1e39 clamp to 1, green -1e300 clamps to 0 and alpha 0.5 stays as it is.
    // 1e39 is the close case, just past the largest float of about 3.4e38.
    auto m = engine::Material::FromJson(R"({"color":[1e300,-1e300,1e39,0.5]})", "Big.mat");
    EXPECT_FALSE(IsFallback(*m));
    EXPECT_FLOAT_EQ(m->color.r, 1);
    EXPECT_FLOAT_EQ(m->color.g, 0);
    EXPECT_FLOAT_EQ(m->color.b, 1);
    EXPECT_FLOAT_EQ(m->color.a, 0.5f);
}

TEST_F(GarbageInput, MaterialThroughTheFramework) {
    // The check accepts any material. For one that loads, the logged problem demanded by
    // ThroughResources is the whole requirement.
    ThroughResources<engine::Material>("Assets/Game/Material/Junk.mat", kMaterial, MaterialFieldGarbage(),
                                       [](const engine::Material&) {});
}

// ---------------------------------------------------------------- images

std::string SmallPng() {
    // A 2x2 RGBA image, written the way screenshots are.
    const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
    std::string out;
    // stb hands the encoded bytes to a C function pointer, so the lambda cannot capture and
    // receives the string through the context argument. It appends, so the result is right however
    // many pieces arrive. The last argument is the row stride: 2 pixels x 4 channels = 8 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, 2, 2, 4, rgba, 8);
    return out;
}

/// A PNG header (signature and IHDR with its checksum) claiming `w` x `h`,
/// followed by `rest`.
std::string PngHeader(uint32_t w, uint32_t h, const std::string& rest = "") {
    // The chunk type opens this string because a PNG checksum covers the type and the data but not
    // the length. The length is therefore added later, after the checksum is computed.
    std::string ihdr = "IHDR";
    // Writes both numbers with the highest byte first, as PNG requires. 8193 is 0x2001 and becomes
    // 00 00 20 01.
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    // The explicit length of 5 keeps the NUL bytes, which would otherwise end the string after
    // two.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    // Bit-by-bit CRC-32: start with all ones, fold in each byte, shift right eight times and
    // invert at the end. The term 0u - (crc & 1u) is all ones when the low bit is set and zero
    // otherwise, so the polynomial is applied without a branch. The checksum has to be right, or
    // the size cases would be refused for it instead of for their size.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : ihdr) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    std::string out = "\x89PNG\r\n\x1a\n";
    // The length 0x0d is 13: four bytes of width, four of height and the five above. With the
    // signature and the checksum the header comes to 33 bytes, and rest starts right after it.
    out += std::string("\x00\x00\x00\x0d", 4) + ihdr;
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return out + rest;
}

TEST_F(GarbageInput, TextureDecode) {
    // Decoded first, for two uses: it shows that the decoder accepts a sound file, and its pixels
    // are the reference for cuts that still decode.
    std::string png = SmallPng();
    std::string why;
    auto ok = engine::Texture::Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), "ok", &why);
    ASSERT_NE(ok, nullptr) << why;
    EXPECT_EQ(ok->Width(), 2);
    // The image is whole once its data chunk is: cuts into the end chunk may decode.
    const size_t endChunk = png.rfind("IEND") - 4;

    // A header that claims a vast image over a few bytes.
    std::string huge = png;
    // The width starts at byte 16 (8 of signature, 4 of length, 4 of type) and the height at byte
    // 20. Setting the two high bytes turns each 2 into 0x7f7f0002, over two thousand million. The
    // checksum is left as it was.
    huge[16] = huge[17] = huge[20] = huge[21] = '\x7f';
    std::string badCrc = png;
    // The checksum follows the 13 header bytes that begin at 16, hence 29. Flipping one bit is
    // enough to make it wrong while every other byte stays valid.
    badCrc[29] ^= 1;  // the header's checksum
    // A 33-byte image header of another format claiming 65535 x 65535 pixels.
    std::string tga("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\x20\x08", 18);
    // Pads the 18 header bytes to 33, as long as a PNG signature with its header chunk, so the
    // input is not refused just for being shorter than that.
    tga += std::string(15, '\0');
    // An empty image data chunk: the header is read up to here, the pixels never.
    const std::string kEmptyData("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12);
    auto cases = GarbageFor(png);
    // Pairs an input with the reason it must be refused for. The row of 8192 x 8192 keeps both
    // sides within the side limit, but at 4 bytes a pixel it needs 268435456 bytes, so the
    // separate limit on memory has to catch it.
    struct Row {
        // Also the key by which the loop below finds the expected message, so it must not repeat a
        // name from the shared table.
        const char* name;
        std::string bytes;
        const char* error;
    } rows[] = {
        {"a vast size in the header", huge, "cannot be decoded"},
        {"8193 pixels wide", PngHeader(8193, 1, kEmptyData), "the limit is 8192 x 8192"},
        {"8192 x 8192: 256 MiB decoded", PngHeader(8192, 8192, kEmptyData), "the limit is 64 MiB"},
        {"0 pixels high", PngHeader(16, 0), "cannot be decoded"},
        {"a header and nothing else", PngHeader(2, 2), "cannot be decoded"},
        {"a damaged header checksum", badCrc, "cannot be decoded"},
        {"a TGA header claiming 65535 x 65535", tga, "is not a PNG file"},
        {"a BMP", "BM" + std::string(60, '\x01'), "is not a PNG file"},
        {"a GIF", "GIF89a" + std::string(20, '\x02'), "is not a PNG file"},
        {"a JPEG", std::string("\xff\xd8\xff\xe0", 4) + std::string(20, '\x03'), "is not a PNG file"},
        // Found by the fuzzer once it saw inside the decoder: 120 bytes whose
        // scale chunk claims 1.9 GB, which the decoder allocated before
        // finding the end (fuzz/corpus/Texture/crash-oom-scal-past-the-end).
        {"a scale chunk longer than the file",
         PngHeader(2, 3, std::string("\x49\x00\x00\x00sCAL\x01", 9)), "a chunk runs past the end"},
        {"a palette longer than the file", PngHeader(2, 3, std::string("\x00\x10\x00\x00PLTE\x01\x02", 10)),
         "a chunk runs past the end"},
    };
    // Rows join the shared cases so that one loop applies the general checks to both. The expected
    // text cannot travel in Garbage and is looked up again by name.
    for (const Row& r : rows) cases.push_back({r.name, r.bytes});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        std::string error;
        auto t = engine::Texture::Decode(reinterpret_cast<const uint8_t*>(g.bytes.data()), g.bytes.size(),
                                         "junk.png", &error);
        if (t) {
            // endChunk is where the length field of the closing chunk begins, four bytes before
            // its type. A shorter input has lost image data and must not decode, and one that does
            // decode must have exactly the pixels of the whole file.
            EXPECT_GE(g.bytes.size(), endChunk);
            EXPECT_EQ(t->Pixels(), ok->Pixels());
            continue;
        }
        EXPECT_NE(error.find("image \"junk.png\""), std::string::npos) << error;
        // Garbage from the shared table matches no row and is held only to naming the image. A row
        // must in addition give its own reason.
        for (const Row& r : rows) {
            if (g.name == r.name) {
                EXPECT_NE(error.find(r.error), std::string::npos) << error;
            }
        }
    }
}

// Texture files that are not files: each an error naming the file, at once.
TEST_F(GarbageInput, TextureFile) {
    curlwood::test::TempFolder folder;
    fs::path fifo = folder.Path() / "fifo.png", dir = folder.Path() / "folder.png",
             big = folder.Path() / "big.png", missing = folder.Path() / "missing.png";
    // Opening a named pipe for reading blocks until someone opens it for writing, and nobody does
    // here. A loader that opened it in the ordinary way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir);
    { std::ofstream(big) << "\x89PNG"; }
    // One byte over the limit. The braces above have closed the stream, so its four bytes are on
    // disk before the size changes. They are the start of a PNG signature, which leaves the size
    // as the reason for refusal.
    fs::resize_file(big, engine::Texture::kMaxFileBytes + 1);  // sparse: no real disk
    struct Case {
        fs::path file;
        const char* error;
    } cases[] = {
        {fifo, "is not a regular file"},
        {dir, "is a folder"},
        {big, "is larger than"},
        {missing, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_EQ(engine::Texture::LoadFile(c.file.string(), &error), nullptr);
        // The message must have the form image "path" followed by the reason, so the right reason
        // without the file's name fails.
        EXPECT_NE(error.find("image \"" + c.file.string() + "\" " + c.error), std::string::npos) << error;
    }
    // Through a material: the magenta fallback and an error naming the material and the file.
    assets.Write("Assets/Game/Texture/real.png", "x");
    // Writing the asset first creates its folders. The file then has to go, because mkfifo fails
    // on a path that exists.
    fs::remove(assets.Root() / "Game/Texture/real.png");
    ASSERT_EQ(::mkfifo((assets.Root() / "Game/Texture/real.png").c_str(), 0600), 0);
    // Points asset paths at the fixture's folder, so that "Assets/Game/Texture/real.png" in the
    // material resolves to the pipe just made.
    engine::AssetPath::SetRoot(assets.Root().string());
    LogCapture log;
    auto m = engine::Material::FromJson(R"({"texture":"Assets/Game/Texture/real.png"})", "Piped.mat");
    EXPECT_TRUE(IsFallback(*m));
    EXPECT_TRUE(log.Contains("Piped.mat", LogLevel::Error));
    EXPECT_TRUE(log.Contains("real.png\" is not a regular file", LogLevel::Error));
}

// ------------------------------------------------------ animator controllers

const char* kController = R"({"parameters":[{"name":"Digging","default":false}],"defaultState":"Idle",
"states":[{"name":"Idle","length":1.0},{"name":"Digging","length":0.5,"curves":[{"path":"Blade",
"position":[{"time":0,"value":[0,0,0]}]}]}],
"transitions":[{"from":"Idle","to":"Digging","parameter":"Digging","value":true,"duration":0.1}]})";

TEST_F(GarbageInput, AnimatorController) {
    auto cases = GarbageFor(kController);
    // 1e400 is past even a double, whose largest value is about 1.8e308, so the number is already
    // out of range for the JSON reader.
    cases.push_back({"a length of 1e400", R"({"states":[{"name":"Idle","length":1e400}]})"});
    // -1e308 is finite as a double and infinite only once it becomes a float, so a check made
    // before the conversion would let it through.
    cases.push_back(
        {"a key time of NaN-like huge", R"({"states":[{"name":"I","length":1,"curves":[{"path":"a",
        "position":[{"time":-1e308,"value":[0,0,0]}]}]}]})"});
    // "X" is not among the states, and "p" is not declared as a parameter either. The rest of the
    // document is well formed.
    cases.push_back({"a transition to nowhere",
                     R"({"states":[{"name":"I"}],"transitions":[{"from":"I","to":"X","parameter":"p"}]})"});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        LogCapture log;
        std::string error;
        // Parse returns a controller by value, so there is no null to test. Failure shows as an
        // empty list of states together with a filled error string.
        engine::AnimatorController c = engine::AnimatorController::Parse(g.bytes, &error);
        EXPECT_TRUE(c.states.empty());  // the empty controller: nothing animates
        // With no error the text was accepted as an object, and the warning must say what was
        // ignored. This keeps a mistyped field name from passing unnoticed.
        if (error.empty())              // an object of unknown fields
            EXPECT_TRUE(log.Contains("unknown field", LogLevel::Warning));
        else
            EXPECT_TRUE(log.Contains("Animator controller", LogLevel::Error));
    }
}

// ------------------------------------------------------------ setting records

/// For a field that must be above 0: numbers that are, as a double, but
/// are 0 once stored in the float the record holds.
std::vector<Garbage> PositiveFieldGarbage(const char* floatField) {
    // The smallest positive float is about 1.4e-45, and anything below half of that rounds to 0.
    // 1e-46 is just under that border and 1e-90 far under it, so both pass a test for above 0 made
    // on the double.
    std::string f = floatField;
    return {
        {"a positive float of 1e-90", "{\"" + f + "\": 1e-90}"},
        {"a positive float of 1e-46", "{\"" + f + "\": 1e-46}"},
    };
}

// Six documents with one wrong field each: past a double, past a float, three wrong types and a
// negative number. ThroughResources demands a logged problem for each, so a field given here must
// be one for which -1 is not allowed.
template <typename T>
std::vector<Garbage> FieldGarbage(const char* floatField) {
    std::string f = floatField;
    return {
        {"a float of 1e400", "{\"" + f + "\": 1e400}"},    {"a float of 1e39", "{\"" + f + "\": 1e39}"},
        {"a float of a string", "{\"" + f + "\": \"3\"}"}, {"a float of an array", "{\"" + f + "\": [1]}"},
        {"a float of null", "{\"" + f + "\": null}"},      {"a negative float", "{\"" + f + "\": -1}"},
    };
}

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST_F(GarbageInput, RollGenerateSetting) {
    // Both fields must stay above 0 after being stored as floats, so each also gets the tiny
    // values that round to 0.
    auto extra = FieldGarbage<game::RollGenerateSetting>("meshFragmentDegree");
    for (const Garbage& g : PositiveFieldGarbage("meshFragmentDegree")) extra.push_back(g);
    for (const Garbage& g : PositiveFieldGarbage("rollWidth")) extra.push_back(g);
    ThroughResources<game::RollGenerateSetting>("Assets/Game/Setting/Roll_Junk.asset",
                                                R"({"rollWidth":1.5,"minThickness":0.1,"maxThickness":0.2})",
                                                extra, [](const game::RollGenerateSetting& s) {
                                                    // Runs for cases that end in a record instead of a
                                                    // failure. Whatever the input was, the values handed
                                                    // to the game must keep these relations, including
                                                    // minThickness not above maxThickness.
                                                    EXPECT_GT(s.meshFragmentDegree, 0);
                                                    EXPECT_GT(s.rollWidth, 0);
                                                    EXPECT_LE(s.minThickness, s.maxThickness);
                                                });
}

TEST_F(GarbageInput, ShovelSetting) {
    auto extra = FieldGarbage<game::ShovelSetting>("invincibleFlickerInterval");
    for (const Garbage& g : PositiveFieldGarbage("invincibleFlickerInterval")) extra.push_back(g);
    // One bad component is enough: the other two are sound, so checking the first, second and
    // third numbers separately is what catches it. The row after it is wrong in length alone.
    extra.push_back({"a vector of 1e400", R"({"throwVelocity":[1e400,0,0]})"});
    extra.push_back({"a vector of 2", R"({"throwVelocity":[1,0]})"});
    ThroughResources<game::ShovelSetting>("Assets/Game/Setting/Shovel_Junk.asset",
                                          R"({"moveSpeed":3,"throwVelocity":[0,1,2]})", extra,
                                          [](const game::ShovelSetting& s) {
                                              EXPECT_GT(s.invincibleFlickerInterval, 0);
                                              EXPECT_TRUE(Finite(s.throwVelocity));
                                          });
}

TEST_F(GarbageInput, CameraSetting) {
    // No tiny positive values are added here, because 0 is allowed for this duration. The check
    // below accordingly asks for at least 0 and not for more than 0.
    auto extra = FieldGarbage<game::CameraSetting>("cameraPullAwayDurationWhenEnd");
    extra.push_back({"an offset of strings", R"({"cameraToFocusOffset":["a","b","c"]})"});
    ThroughResources<game::CameraSetting>("Assets/Game/Setting/Camera_Junk.asset",
                                          R"({"cameraToFocusOffset":[10,10,-10]})", extra,
                                          [](const game::CameraSetting& s) {
                                              EXPECT_TRUE(Finite(s.cameraToFocusOffset));
                                              EXPECT_GE(s.cameraPullAwayDurationWhenEnd, 0);
                                          });
}

TEST_F(GarbageInput, GameSetting) {
    auto extra = FieldGarbage<game::GameSetting>("segmentShowDistance");
    // 2^63 is one more than a signed 64-bit integer holds. The next row, -2^63, is the lowest
    // value that does fit, so for that one the rule for the field itself has to refuse it.
    extra.push_back({"an int of 2^63", R"({"scoreIncreaseTimePerSeconds":9223372036854775808})"});
    extra.push_back({"an int of -2^63", R"({"scoreIncreaseTimePerSeconds":-9223372036854775808})"});
    // A plain, well-typed number that is wrong for this field only, since the check below needs it
    // above 0.
    extra.push_back({"an int of 0", R"({"scoreIncreaseTimePerSeconds":0})"});
    extra.push_back({"an int of 1.5", R"({"normalSegmentMinSequence":1.5})"});
    // Each number is acceptable alone. The pair is wrong because 9 is above 2, which shows only
    // when both fields have been read.
    extra.push_back({"min above max", R"({"normalSegmentMinSequence":9,"normalSegmentMaxSequence":2})"});
    ThroughResources<game::GameSetting>("Assets/Game/Setting/Game_Junk.asset",
                                        R"({"segmentShowDistance":50,"scoreIncreaseTimePerSeconds":4})",
                                        extra, [](const game::GameSetting& s) {
                                            EXPECT_GT(s.scoreIncreaseTimePerSeconds, 0);
                                            EXPECT_GT(s.scoreMultipleIncreasePerScoreIncreaseCount, 0);
                                            EXPECT_LE(s.normalSegmentMinSequence, s.normalSegmentMaxSequence);
                                        });
}

TEST_F(GarbageInput, LevelSegmentNames) {
    // Passes no check, so a case that loads needs only a logged problem. The three rows put the
    // fault in the elements, in the container and in a single element after a good one.
    ThroughResources<game::LevelSegmentNames>(
        "Assets/Game/Setting/Names_Junk.asset", R"({"normalSegmentNameList":["A","B"]})",
        {
            {"a list of numbers", R"({"normalSegmentNameList":[1,2]})"},
            {"a list of a string", R"({"endSegmentNameList":"End"})"},
            {"a list with null", R"({"specialSegmentNameList":["S",null]})"},
        });
}

// --------------------------------------------------------- level distance table

TEST_F(GarbageInput, LevelDistanceTable) {
    using game::LevelDistanceTable;
    // Encoded by the game's own writer, so the cuts follow the real layout: a count of four bytes
    // and then the rows.
    std::string valid = LevelDistanceTable::Encode({{1, 30}, {2, 45.5f}});
    // Encodes a table of one row and drops the four bytes of the count, leaving a bare row that
    // can follow any count, true or false.
    auto row = [](int32_t id, float d) { return LevelDistanceTable::Encode({{id, d}}).substr(4); };
    // Writes the count by hand, lowest byte first, so 2 becomes 02 00 00 00. Encode would derive
    // the count from the rows and could not state a false one.
    auto header = [](uint32_t n) {
        std::string h = LevelDistanceTable::Encode({}).substr(0, 0);
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        return h;
    };
    auto cases = GarbageFor(valid);
    // Multiplying this count by the size of a row overflows 32 bits, so a length check done in
    // that width could appear to pass. The next row is 0xffffffff, which is -1 when read as
    // signed.
    cases.push_back({"count 2^31-1 over one row", header(0x7fffffff) + row(1, 10)});
    cases.push_back({"count -1", header(0xffffffff) + row(1, 10)});
    // A consistent file with no rows still counts as damaged, since it gives no distance for any
    // level.
    cases.push_back({"count 0", header(0)});
    // A NaN is false in every ordered comparison, so a test for d <= 0 would not stop it. Infinity
    // in the next row does pass d > 0 and needs its own test.
    cases.push_back({"a NaN distance", header(1) + row(1, std::nanf(""))});
    cases.push_back({"an infinite distance", header(1) + row(1, INFINITY)});
    cases.push_back({"a negative distance", header(1) + row(1, -5)});
    // The count agrees with the rows, so only a comparison of Ids can find the fault.
    cases.push_back({"a repeated Id", header(2) + row(1, 10) + row(1, 20)});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        LogCapture log;
        // Parse fills a table shared by the whole program, and the lookups below are static as
        // well. What they return after a failed parse is the reader's fallback.
        LevelDistanceTable::Parse(g.bytes);
        EXPECT_TRUE(log.Contains("LevelDistance", LogLevel::Error));
        // Covers a negative level, zero, the two levels of the valid table, one far past its end
        // and the largest int. Each must give a finite distance above 0, even though the last
        // parse failed.
        for (int level : {-1, 0, 1, 2, 1000, INT_MAX}) {
            float d = LevelDistanceTable::GetCompleteDistance(level);
            EXPECT_TRUE(std::isfinite(d) && d > 0) << level << ": " << d;
        }
    }
    // The sound table goes last: it must log no error and return 45.5, a value that a float holds
    // exactly, for level 2. It also remains loaded when the test ends.
    LogCapture log;
    LevelDistanceTable::Parse(valid);
    EXPECT_FALSE(LoggedError(log));
    EXPECT_FLOAT_EQ(LevelDistanceTable::GetCompleteDistance(2), 45.5f);
}

// ------------------------------------------------------------------ the save

TEST_F(GarbageInput, SaveFile) {
    using game::GameDataSystem;
    curlwood::test::TempFolder folder;
    // Default settings supply the key, and the same object is used for scrambling the inputs and
    // for the system that reads them.
    game::SaveDataSetting key;
    std::string valid = GameDataSystem::Serialize({7, 120, 900, false});
    GameDataSystem::Scramble(valid, key.encryptionBytes);
    // Takes the text by value because Scramble changes its argument in place. Without this step a
    // JSON text would turn into noise when the reader unscrambles it, and the checks on single
    // fields would not be reached.
    auto scrambled = [&](std::string text) {
        GameDataSystem::Scramble(text, key.encryptionBytes);
        return text;
    };
    auto cases = GarbageFor(valid);
    // Garbage after unscrambling: well-formed JSON of the wrong shape.
    cases.push_back({"an array, scrambled", scrambled("[1,2,3]")});
    // 2^64 is one more than the largest unsigned 64-bit integer, so no integer type of that size
    // can hold it.
    cases.push_back({"a level of 2^64, scrambled", scrambled(R"({"level":18446744073709551616})")});
    cases.push_back({"a level of -5, scrambled", scrambled(R"({"level":-5})")});
    cases.push_back({"a level of 1e400, scrambled", scrambled(R"({"level":1e400})")});
    cases.push_back({"coins of a string, scrambled", scrambled(R"({"coinCount":"lots"})")});
    cases.push_back({"vibration of 1, scrambled", scrambled(R"({"vibrationOn":1})")});
    cases.push_back(
        {"100000 nested arrays, scrambled", scrambled(std::string(30000, '[') + std::string(30000, ']'))});
    // One byte over the limit, which makes it the smallest file that must be refused for its size.
    cases.push_back({"bigger than any save", std::string(GameDataSystem::kMaxSaveFileSize + 1, '{')});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        curlwood::test::WriteFile(folder.Path() / GameDataSystem::kSaveFileName, g.bytes);
        // And what an interrupted save of it would have left: gone at the start.
        fs::path leftover = folder.Path() / (std::string(GameDataSystem::kTemporaryPrefix) + "Junk01");
        // Has the prefix of the temporary files used for saving, in the same folder as the save,
        // so it looks like what a crash during a save leaves behind.
        curlwood::test::WriteFile(leftover, g.bytes);
        LogCapture log;
        // The constructor does the reading and the tidying, which is why the log capture is opened
        // first and the checks follow directly.
        GameDataSystem system(folder.Path(), key);
        EXPECT_FALSE(fs::exists(leftover));
        EXPECT_TRUE(log.Contains(GameDataSystem::kDamagedMessage, LogLevel::Error));
        const auto& d = system.Data();
        // Asks for ranges and not exact values: a level of at least 1 and no negative coins or
        // score, so the game can start from this data.
        EXPECT_GE(d.level, 1);
        EXPECT_GE(d.coinCount, 0);
        EXPECT_GE(d.bestScore, 0);
        // The system is a local object and not registered with the framework, so the test makes
        // this call itself before the object goes away.
        system.OnRemove();
    }
    // A folder or a pipe in place of the save is damaged too: no crash, no wait.
    for (bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        // remove_all and not remove, since it must clear a regular file on the first pass and the
        // folder made by that pass on the second.
        fs::remove_all(folder.Path() / GameDataSystem::kSaveFileName);
        if (pipe)
            ASSERT_EQ(::mkfifo((folder.Path() / GameDataSystem::kSaveFileName).c_str(), 0600), 0);
        else
            fs::create_directories(folder.Path() / GameDataSystem::kSaveFileName);
        LogCapture log;
        GameDataSystem system(folder.Path(), key);
        EXPECT_TRUE(log.Contains(GameDataSystem::kDamagedMessage, LogLevel::Error));
        EXPECT_EQ(system.Data().level, 1);
        system.OnRemove();
    }
}

// ------------------------------------------------------------ the report data

TEST_F(GarbageInput, ReportDataFile) {
    using game::ReportEventComponent;
    curlwood::test::TempFolder folder;
    // The component finds its file through this global folder and not through an argument, so the
    // folder has to be set before a component is added.
    game::DataFolder::Set(folder.Path());
    struct Restore {
        // Resets the global on every way out, including an early return by ASSERT. It is declared
        // after the temporary folder, so it is destroyed first and the setting never points at a
        // deleted folder.
        ~Restore() { game::DataFolder::Set({}); }
    } restore;
    const fs::path file = folder.Path() / ReportEventComponent::kDataFileName;
    const auto key = game::ReportDataSetting{}.encryptionBytes;
    auto scrambled = [&](std::string text) {
        ReportEventComponent::Scramble(text, key);
        return text;
    };
    const std::string valid = scrambled(ReportEventComponent::Serialize({1234.5f, 17}));
    // Decodes what the component wrote to disk, independently of the component's own memory. A
    // file that does not decode fails the test here and gives the reason.
    auto readBack = [&] {
        ReportEventComponent::ReportData r;
        std::string why;
        EXPECT_TRUE(ReportEventComponent::Decode(curlwood::test::ReadFile(file), key, r, why)) << why;
        return r;
    };
    auto cases = GarbageFor(valid);
    // Garbage after unscrambling: well-formed JSON of the wrong shape.
    cases.push_back({"plain text", ReportEventComponent::Serialize({1234.5f, 17})});
    cases.push_back({"an array, scrambled", scrambled("[1,2,3]")});
    cases.push_back({"a time of 1e400, scrambled", scrambled(R"({"gameElapseTime":1e400})")});
    cases.push_back({"a time of -5, scrambled", scrambled(R"({"gameElapseTime":-5})")});
    cases.push_back({"a count of 2^64, scrambled", scrambled(R"({"gameRunCount":18446744073709551616})")});
    cases.push_back({"a count of 1.5, scrambled", scrambled(R"({"gameRunCount":1.5})")});
    cases.push_back(
        {"30000 nested arrays, scrambled", scrambled(std::string(30000, '[') + std::string(30000, ']'))});
    // Leading spaces are legal in JSON and a valid record follows them, so after unscrambling the
    // content is fine and the size is the reason to refuse it.
    cases.push_back(
        {"bigger than any record", scrambled(std::string(ReportEventComponent::kMaxDataFileSize, ' ') +
                                             ReportEventComponent::Serialize({1, 1}))});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        curlwood::test::WriteFile(file, g.bytes);
        LogCapture log;
        // The file is read while the component is being added, so the message is already there on
        // the next line, without a frame in between.
        auto* report = engine::GameObject::Create("GameServices")->AddComponent<ReportEventComponent>();
        EXPECT_TRUE(log.Contains(ReportEventComponent::kDamagedMessage, LogLevel::Error));
        // A damaged file starts again from 0 runs and then counts this launch, giving 1. The
        // elapsed time has no such addition and stays at 0.
        EXPECT_EQ(report->GameRunCount(), 1) << "a fresh record, this launch counted";
        EXPECT_FLOAT_EQ(report->TotalGameTime(), 0);
        // Destroying the component writes the record, so this must come before the file is read
        // back. It also ensures that one such object exists at a time.
        engine::Object::DestroyImmediate(report->gameObject());
        EXPECT_EQ(readBack().gameRunCount, 1) << "the next save replaces the damaged file";
    }
    // A folder or a pipe in place of the file is damaged too: no crash, no wait.
    for (bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        fs::remove_all(file);
        if (pipe)
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directories(file);
        LogCapture log;
        auto* report = engine::GameObject::Create("GameServices")->AddComponent<ReportEventComponent>();
        EXPECT_TRUE(log.Contains(ReportEventComponent::kDamagedMessage, LogLevel::Error));
        EXPECT_EQ(report->GameRunCount(), 1);
        engine::Object::DestroyImmediate(report->gameObject());
    }
    // The sound file reads without complaint.
    fs::remove_all(file);
    // The pipe of the last pass had to be removed first, because writing to a pipe that nobody
    // reads would block.
    curlwood::test::WriteFile(file, valid);
    LogCapture log;
    auto* report = engine::GameObject::Create("GameServices")->AddComponent<ReportEventComponent>();
    EXPECT_FALSE(LoggedError(log));
    // 17 from the file plus this launch is 18, while the stored time comes back unchanged.
    EXPECT_EQ(report->GameRunCount(), 18);
    EXPECT_FLOAT_EQ(report->TotalGameTime(), 1234.5f);
    engine::Object::DestroyImmediate(report->gameObject());
}

// ------------------------------------------------------------- the device id

TEST_F(GarbageInput, DeviceIdFile) {
    using engine::Application;
    curlwood::test::TempFolder folder;
    std::string valid = "0123456789abcdef0123456789abcdef\n";
    // The cast to unsigned char is needed because isxdigit is undefined for negative values, which
    // a plain char can have for bytes from 0x80 up.
    auto isId = [](const std::string& id) {
        if (id.size() != 32) return false;
        for (char c : id)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    auto cases = GarbageFor(valid);
    // Right in length and in characters, so it passes isId, yet it must be refused as an
    // identifier. The next row is hexadecimal but one digit too long.
    cases.push_back({"all zeros", "00000000000000000000000000000000"});
    cases.push_back({"33 hex digits", "0123456789abcdef0123456789abcdef0"});
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        // The reset makes the next request go to the files instead of returning an id kept from an
        // earlier case. The paths are set again after each reset.
        Application::ResetForTests();
        Application::SetPersistentDataPath(folder.Path().string());
        Application::SetMachineIdPath((folder.Path() / "machine-id").string());
        // Both files receive the same garbage, so neither can make up for the other and the id has
        // to be made anew.
        curlwood::test::WriteFile(folder.Path() / "machine-id", g.bytes);
        curlwood::test::WriteFile(folder.Path() / "device.id", g.bytes);
        LogCapture log;
        std::string id = Application::DeviceUniqueIdentifier();
        EXPECT_TRUE(isId(id)) << id;
        // The one cut that is still a whole id (its newline dropped) is sound.
        if (g.bytes == valid.substr(0, 32))
            EXPECT_FALSE(LoggedError(log));
        else
            EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
        // The new id was written back and reads the same next time.
        Application::ResetForTests();
        Application::SetPersistentDataPath(folder.Path().string());
        Application::SetMachineIdPath((folder.Path() / "machine-id").string());
        // Equality after the second reset shows that the id came from disk. A new one made on
        // every start would fail here.
        EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);
    }
    // Leaves no path to the temporary folder behind for tests that run later in the same process.
    Application::ResetForTests();
}

// ------------------------------------------------------------------- fonts

TEST_F(GarbageInput, FontFile) {
    curlwood::test::TempFolder folder;
    // A real font is needed, since the changes below have to leave every other part readable to
    // get past the first checks.
    std::string valid = curlwood::test::ReadFile(engine::Font::kDefaultPath);
    ASSERT_FALSE(valid.empty());
    // Cuts of a whole font: every length in the header, then every few kilobytes.
    auto cases = GarbageFor(valid, 4093);
    // Whole fonts with one lie each, where stb_truetype would follow it.
    auto u16 = [&](size_t at) { return size_t(uint8_t(valid[at])) << 8 | uint8_t(valid[at + 1]); };
    // Searches the font's directory: a 12-byte header whose bytes 4 and 5 hold the number of
    // tables, then records of 16 bytes with the tag at 0 and the offset at 8. For i = 2 the record
    // starts at 44 and its offset at 52. The offset is 32 bits, read as two halves. It returns 0
    // when the tag is absent, which no table can have because the header is there.
    auto tableAt = [&](const char* tag) -> size_t {
        for (size_t i = 0; i < u16(4); ++i)
            if (valid.compare(12 + 16 * i, 4, tag) == 0)
                return u16(12 + 16 * i + 8) << 16 | u16(12 + 16 * i + 10);
        return 0;
    };
    // Works on a copy, so each case has one false field and no more. Four bytes of 0xFF read as
    // 4294967295 and two as 65535.
    auto lie = [&](const char* name, size_t at, size_t count) {
        std::string s = valid;
        for (size_t i = 0; i < count; ++i) s[at + i] = '\xff';
        cases.push_back({name, s});
    };
    ASSERT_NE(tableAt("loca"), 0u);
    // The first record starts at 12 and keeps the table's length 12 bytes further on, so this hits
    // the length of whichever table is listed first.
    lie("a table longer than the file", 12 + 12, 4);
    lie("a glyph index past the glyphs", tableAt("loca") + 40, 8);
    // Past the 4-byte head of the table and the two 16-bit ids of its first entry lies that
    // entry's offset, which now points far outside the file.
    lie("a character map outside its table", tableAt("cmap") + 8, 4);
    lie("more metrics than glyphs", tableAt("hhea") + 34, 2);
    lie("a glyph count of 65535", tableAt("maxp") + 4, 2);
    // Whole fonts whose scale makes glyphs vast or vanish, where a rasteriser
    // would allocate or clear by a size it never checked.
    auto set16 = [&](const char* name, size_t at, uint16_t v) {
        std::string s = valid;
        s[at] = static_cast<char>(v >> 8);
        s[at + 1] = static_cast<char>(v & 0xFF);
        cases.push_back({name, s});
    };
    // The units per em are the divisor that turns font units into pixels. At 1 a single unit is a
    // whole em, so ordinary outlines become enormous, and at 0 the division has no result.
    set16("1 unit per em", tableAt("head") + 18, 1);
    set16("0 units per em", tableAt("head") + 18, 0);
    set16("an ascender of 0", tableAt("hhea") + 4, 0);
    // The field is signed, so 0x8000 reads as -32768, the lowest value it can hold.
    set16("a descender of -32768", tableAt("hhea") + 6, 0x8000);
    set16("no horizontal metrics", tableAt("hhea") + 34, 0);
    fs::path file = folder.Path() / "junk.ttf";
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.name);
        curlwood::test::WriteFile(file, g.bytes);
        std::string error;
        auto f = engine::Font::Load(file.string(), 32, &error);
        if (f) {
            // FreeType reads what it can of a font cut in tables it does not need.
            EXPECT_GE(g.bytes.size(), valid.size() / 2);
            EXPECT_GT(f->LineHeight(), 0);
            // At a size of 32 this allows lines of up to four times that, which stops a font with
            // a false scale from loading with an absurd height.
            EXPECT_LT(f->LineHeight(), 32 * 4);
            std::vector<engine::GlyphQuad> quads;
            // Called to make the glyph code run on a font that loaded from doubtful bytes. The
            // quads are not examined, so what counts is that it returns.
            f->Layout("Hello", engine::TextAlignment::Left, quads);
            continue;
        }
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(engine::Font::Load((folder.Path() / "none.ttf").string(), 32, &error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
    // The untouched font must load at the same size, which shows that the refusals above come from
    // the changes.
    EXPECT_NE(engine::Font::Load(engine::Font::kDefaultPath, 32, &error), nullptr) << error;
}

// -------------------------------------------------- generated collider meshes

// Sector steps that a float angle can no longer add, or that ask for more
// sectors than memory holds: refused at once, never a hang.
TEST_F(GarbageInput, PieColliderSteps) {
    using game::RollColliderMeshGenerator;
    const engine::Vector3 n(1, 0, 0);
    struct Case {
        const char* name;
        // In degrees. Near 300 neighbouring floats are about 3.05e-5 apart, so adding 1e-5 rounds
        // back to 300 and a loop would never end. Near 1e6 the gap is 0.0625, so a step of 1e-3 is
        // lost in the same way.
        float start, end, step;
        const char* error;
    } sub[] = {
        {"1e-5 degrees at 300 degrees", 300, 310, 1e-5f, "stops advancing at 300 degrees"},
        {"1e-3 degrees at 1e6 degrees", 1e6f, 1e6f + 64, 1e-3f, "stops advancing"},
        {"a range of 1e9 degrees", 0, 1e9f, 1, "三角形个数超过了255"},
        {"NaN degrees", 0, 10, std::nanf(""), "is not positive"},
    };
    for (const Case& c : sub) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(
            RollColliderMeshGenerator::GenerateSubSectorMeshInPieShape(c.start, c.end, c.step, 0.4f, 2, n),
            nullptr);
        // Each case must name its own reason. The range of 1e9 degrees, for example, is refused
        // for having too many triangles and not for standing still.
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
    }
    // The whole-pie function returns a list, so a refusal is an empty list plus an error. Infinity
    // is included because it is above 0 and would pass a check for the sign alone.
    for (float step : {1e-5f, 1e-3f, 0.009f, -1.0f, INFINITY}) {
        SCOPED_TRACE(step);
        LogCapture log;
        EXPECT_TRUE(RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, step, n).empty());
        EXPECT_TRUE(LoggedError(log));
    }
    // The smallest step shown to work: 0.009 is refused above and 0.01 is accepted, so the lower
    // limit lies between them. The count of 879 fixes how the sectors are split into meshes, and a
    // change to that split must change it.
    EXPECT_EQ(RollColliderMeshGenerator::GeneratePieCollideMesh(0.4f, 2, 0.01f, n).size(), 879u);
}

// ---------------------------------------------------------------- UTF-8 text

TEST_F(GarbageInput, ReplayFile) {
    const std::string valid =
        "curlwood replay 1\nseed 4\nfixed-dt 0.0166667\nscreen 1080 1920\nprocedure game\nlevel 3 chosen\n"
        "save {\"level\":1,\"coinCount\":0,\"bestScore\":0,\"vibrationOn\":true,\"soundOn\":true}\nads ok auto-close\neditor-mode off\n"
        "last-frame 1500\nframes\n59 pointer 0 down 540 576\n239 pointer 0 up 540 576; focus off\nend\n";
    game::ReplayFile sound;
    std::string error;
    // ASSERT, since the rest of the test uses this replay as the untouched content and would mean
    // nothing without it.
    ASSERT_TRUE(game::ReplayFile::Parse(valid, "valid.txt", sound, error)) << error;
    for (const Garbage& g : GarbageFor(valid)) {
        SCOPED_TRACE(g.name);
        // Only the last newline may go: "end" is still there.
        if (g.bytes == valid.substr(0, valid.size() - 1)) continue;
        // Starts as a full copy of the sound replay, so that a parser which writes into its output
        // before it has seen the whole text is found out.
        game::ReplayFile out = sound;
        std::string why;
        EXPECT_FALSE(game::ReplayFile::Parse(g.bytes, "garbage.txt", out, why));
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the file's name.
        EXPECT_EQ(why.rfind("replay garbage.txt: ", 0), 0u) << why;
        // Also requires Write to reproduce the original text byte for byte, so a change in how
        // numbers or lines are written shows here.
        EXPECT_EQ(out.Write(), valid);  // the replay it was to fill is untouched
    }
}

TEST_F(GarbageInput, Utf8Text) {
    struct Case {
        // The expected results share one rule: each byte that cannot be used gives one U+FFFD, and
        // reading resumes at the very next byte. That is why a three-byte surrogate gives three of
        // them, and why the x after a lone continuation byte survives.
        const char* text;
        std::vector<uint32_t> want;
    } cases[] = {
        {"a\xc3\xa9", {'a', 0xE9}},                              // a sound two-byte letter
        {"\xc0\xaf", {0xFFFD, 0xFFFD}},                          // overlong '/'
        {"\xe0\x80\xaf", {0xFFFD, 0xFFFD, 0xFFFD}},              // overlong '/' in three bytes
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate half
        {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\xe2\x82", {0xFFFD, 0xFFFD}},                          // cut short at the end
        {"\xff\xfe", {0xFFFD, 0xFFFD}},                          // never valid
        {"\x80x", {0xFFFD, 'x'}},                                // a lone continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view s(c.text);
        std::vector<uint32_t> got;
        // The cap of 16 results ends the loop even if a reader failed to move pos, so the fault
        // shows as a wrong list and not as a hang.
        for (size_t pos = 0; pos < s.size() && got.size() < 16;)
            got.push_back(engine::Font::NextCodepoint(s, pos));
        EXPECT_EQ(got, c.want);
    }
    // Random bytes always advance and stay inside the text.
    std::mt19937 rng(7);
    std::string s = RandomBytes(rng, 4096);
    size_t steps = 0;
    for (size_t pos = 0; pos < s.size(); ++steps) {
        size_t before = pos;
        uint32_t cp = engine::Font::NextCodepoint(s, pos);
        // Fatal on purpose, since without progress this loop would not end. The upper bound in the
        // next line matters for the last sequence, which may be cut off by the end of the text.
        ASSERT_GT(pos, before);
        ASSERT_LE(pos, s.size());
        // Whatever the bytes were, the result must be a code point that text may contain: at most
        // 0x10FFFF and outside the surrogate range.
        EXPECT_TRUE(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
    }
    EXPECT_LE(steps, s.size());
}

}  // namespace
