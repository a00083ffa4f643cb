// What stands in place of a UI sprite or a material's texture: a link (inside
// or out of the asset root), a pipe, a folder, a device. Each is judged on
// the final name (the forms name sprites without ".png"), by the open itself,
// with the kernel's confinement and without it.
#include "engine/core/AssetPath.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "tests/support/AssetFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::AssetPath;
using engine::Texture;

// Each test gets two temporary folders, one serving as the asset root and one standing for
// everything beyond it. The root and the confinement switch are static settings, so SetUp changes
// the root and TearDown restores both.
class HostileFileKinds : public ::testing::Test {
protected:
    void SetUp() override {
        rootBefore = AssetPath::Root();
        AssetPath::SetRoot(assets.Root().string());
        fs::create_directories(assets.Root() / "Game/UI/Sprite");
        fs::create_directories(assets.Root() / "Game/Texture");
        // The image inside and the one outside share this pixel, so finding it in a texture that
        // should have been refused proves a leak.
        const std::vector<uint8_t> pixel = {200, 100, 50, 255};
        ASSERT_TRUE(engine::ImageFile::WritePng((outside.Root() / "secret.png").string(), 1, 1, pixel, nullptr));
        ASSERT_TRUE(
            engine::ImageFile::WritePng((assets.Root() / "Game/Texture/real.png").string(), 1, 1, pixel, nullptr));
    }
    void TearDown() override {
        AssetPath::SetRoot(rootBefore);
        AssetPath::SetKernelConfinement(true);
    }
    curlwood::test::AssetFolder assets, outside;
    std::string rootBefore;
};

struct Kind {
    // The make function receives the path to fill, the asset root and the outside folder. The
    // reason is the text the error must contain, and an empty one marks a kind that must load.
    const char* what;
    // Puts the kind at `file`; false when this machine cannot make it (a device without root).
    std::function<bool(const fs::path& file, const fs::path& root, const fs::path& outside)> make;
    const char* reason;  ///< empty: read as an image
};

const Kind kKinds[] = {
    {"a plain file", [](const fs::path& f, const fs::path& root, const fs::path&) {
         return fs::copy_file(root / "Game/Texture/real.png", f);
     }, ""},
    {"a relative link that stays inside", [](const fs::path& f, const fs::path&, const fs::path&) {
         // A relative link is resolved from the folder it lies in: from Game/UI/Sprite, two steps
         // up lead to Game and then down to Texture.
         fs::create_symlink("../../Texture/real.png", f);
         return true;
     }, ""},
    {"an absolute link that stays inside", [](const fs::path& f, const fs::path& root, const fs::path&) {
         fs::create_symlink(root / "Game/Texture/real.png", f);
         return true;
     }, ""},
    {"a link to a file outside", [](const fs::path& f, const fs::path&, const fs::path& out) {
         fs::create_symlink(out / "secret.png", f);
         return true;
     }, "leads outside the asset root"},
    {"a relative link that climbs out", [](const fs::path& f, const fs::path&, const fs::path& out) {
         fs::create_symlink(fs::relative(out / "secret.png", f.parent_path()), f);
         return true;
     }, "leads outside the asset root"},
    {"a pipe", [](const fs::path& f, const fs::path&, const fs::path&) {
         // Opening a pipe for reading normally waits for a writer, and none comes here, so a
         // loader that opened it that way would hang. Mode 0600 lets the owner read it, so the
         // refusal must come from the file's kind and not from its permissions.
         return ::mkfifo(f.c_str(), 0600) == 0;
     }, "is not a regular file"},
    {"a folder", [](const fs::path& f, const fs::path&, const fs::path&) {
         return fs::create_directory(f);
     }, "is a folder"},
    {"a device", [](const fs::path& f, const fs::path&, const fs::path&) {
         // Making a device node usually needs root. Without it mknod fails, make returns false and
         // the case is skipped.
         return ::mknod(f.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // like /dev/null
     }, "is not a regular file"},
};

TEST_F(HostileFileKinds, SpritesAndTexturesAreReadOnlyFromRegularFilesInsideTheRoot) {
    struct Name {
        const char* asWritten;  ///< what the form or material names
        const char* onDisk;     ///< the file the kind is put at
        bool sprite;
    } names[] = {
        {"Assets/Game/UI/Sprite/Panel", "Game/UI/Sprite/Panel.png", true},  // the forms' form
        {"Assets/Game/UI/Sprite/Panel.png", "Game/UI/Sprite/Panel.png", true},
        {"Assets/Game/UI/Sprite/Panel.png", "Game/UI/Sprite/Panel.png", false},  // a material's texture
    };
    // Two confinement modes, three names and eight kinds make 48 combinations, or 42 where devices
    // cannot be made. Both modes must give the same answers and the same reasons.
    for (bool kernel : {true, false}) {
        AssetPath::SetKernelConfinement(kernel);
        for (const Name& n : names) {
            for (const Kind& k : kKinds) {
                SCOPED_TRACE(testing::Message() << k.what << " at " << n.onDisk << " named " << n.asWritten
                                                << (n.sprite ? " as a sprite" : " as a texture")
                                                << (kernel ? "" : ", without openat2"));
                const fs::path file = assets.Root() / n.onDisk;
                // The links, pipe and device cannot be created over an existing entry, so the
                // place is emptied first. remove_all deletes a link itself and not its target,
                // which keeps real.png and secret.png for the next rounds.
                fs::remove_all(file);
                if (!k.make(file, assets.Root(), outside.Root())) {
                    std::printf("  (%s: cannot be made here, left out)\n", k.what);
                    continue;
                }
                std::string error;
                std::shared_ptr<Texture> t;
                if (n.sprite) {
                    t = Texture::LoadSprite(n.asWritten, &error);
                } else {
                    t = Texture::LoadAsset(n.asWritten, &error);
                    // A material keeps its colour and draws its fallback, never the file's pixels.
                    auto m = engine::Material::FromJson(
                        std::string(R"({"color":[1,1,1,1],"texture":")") + n.asWritten + "\"}", "Assets/x.mat");
                    ASSERT_NE(m, nullptr);
                    // Looks for the marker pixel instead of a null texture, since a material stays
                    // valid when its texture is refused. For the link to secret.png a match would
                    // mean that the outside file was read.
                    const bool real = m->texture && m->texture->Pixels() == std::vector<uint8_t>{200, 100, 50, 255};
                    EXPECT_EQ(real, *k.reason == 0);
                }
                if (*k.reason == 0) {
                    // An assertion that stops the test, because the next line uses the texture.
                    ASSERT_NE(t, nullptr) << error;
                    EXPECT_EQ(t->Width(), 1);
                } else {
                    EXPECT_EQ(t, nullptr);
                    EXPECT_NE(error.find(k.reason), std::string::npos) << error;
                    // The sprite named without ".png" is checked by the same word, as "Panel"
                    // appears in both spellings.
                    EXPECT_NE(error.find("Panel"), std::string::npos) << "the message names the asset: " << error;
                }
                fs::remove_all(file);
            }
        }
    }
}

// A folder on the way that is a link out is caught as well as a last part.
TEST_F(HostileFileKinds, AFolderOnTheWayThatLeadsOutIsRefused) {
    // Panel.png is an ordinary file here and only its parent folder is a link, so a check of the
    // last path part alone would let it through.
    fs::create_directories(outside.Root() / "Sprite");
    fs::copy_file(outside.Root() / "secret.png", outside.Root() / "Sprite/Panel.png");
    // The real folder from SetUp must go first, since a link cannot be created where something
    // already exists.
    fs::remove_all(assets.Root() / "Game/UI/Sprite");
    fs::create_symlink(outside.Root() / "Sprite", assets.Root() / "Game/UI/Sprite");
    for (bool kernel : {true, false}) {
        AssetPath::SetKernelConfinement(kernel);
        for (const char* name : {"Assets/Game/UI/Sprite/Panel", "Assets/Game/UI/Sprite/Panel.png"}) {
            SCOPED_TRACE(name);
            std::string error;
            EXPECT_EQ(Texture::LoadSprite(name, &error), nullptr);
            EXPECT_NE(error.find("leads outside the asset root"), std::string::npos) << error;
            std::string bytes;
            // The suffix is added by hand so that both spellings ask Read for the same file.
            // Besides returning false, a refused read must leave no bytes behind.
            EXPECT_FALSE(AssetPath::Read(std::string(name) + (std::string(name).ends_with(".png") ? "" : ".png"),
                                         bytes, &error));
            EXPECT_TRUE(bytes.empty());
        }
    }
}

}  // namespace
