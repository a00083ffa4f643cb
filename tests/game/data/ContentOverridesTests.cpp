// One-run overrides of content fields (--set): what they change in the bytes
// the game reads, and the ones refused before anything runs, with the reason.
#include "engine/core/AssetPath.h"
#include "game/data/ContentOverrides.h"
#include "game/data/LevelDistanceTable.h"
#include "game/data/SettingLoaders.h"
#include "tests/support/AssetFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using curlwood::test::AssetFolder;
using game::ContentOverrides;

// Gives each test a small asset folder: two settings and a prefab as JSON, and a level table in
// its encoded form. Add checks a set against these files on disk, while Apply rewrites bytes the
// caller has already read, so a test can hand Apply other bytes than those Add saw.
class ContentOverridesTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("Assets/Game/Setting/Shovel.asset",
                     R"({"moveSpeed": 5, "throwVelocity": [0, 2, 9], "invincibleTime": 3})");
        assets.Write("Assets/Game/Setting/LevelSegmentNames.asset",
                     R"({"normalSegmentNameList": ["WoodStick_4", "Trap"]})");
        assets.Write("Assets/Game/Entity/Coin.prefab.json", R"({"name": "Coin", "active": true})");
        assets.Write("Assets/Game/Table/LevelDistance.bytes",
                     game::LevelDistanceTable::Encode({{1, 60}, {2, 70}, {3, 80}}));
    }
    std::string Read(const std::string& assetPath) const {
        std::string bytes, error;
        // A failed read is reported but does not end the test; the caller then goes on with
        // whatever bytes holds.
        EXPECT_TRUE(engine::AssetPath::Read(assets.Root().string(), assetPath, bytes, &error)) << error;
        return bytes;
    }
    AssetFolder assets;
};

// Four sets for three files are gathered in one object, and Apply has to pick those that belong to
// the path it is given. The two for Shovel.asset must both land in a single call.
TEST_F(ContentOverridesTest, ASetChangesOneFieldOfTheBytesTheGameReads) {
    ContentOverrides o;
    std::string error;
    ASSERT_TRUE(o.Add(assets.Root().string(), "Setting/Shovel.asset:moveSpeed=4", error)) << error;
    // The full path names the same file as the short one above. The 2 is an index into [0, 2, 9],
    // so the 9 becomes 12.5 and is read back below as z.
    ASSERT_TRUE(o.Add(assets.Root().string(), "Assets/Game/Setting/Shovel.asset:throwVelocity.2=12.5", error))
        << error;
    ASSERT_TRUE(o.Add(assets.Root().string(),
                      "Setting/LevelSegmentNames.asset:normalSegmentNameList.1=WoodStick_4", error))
        << error;
    // In the table the first part is a level's id, not a position: 2 picks the row {2, 70}, which
    // sits at index 1 once decoded.
    ASSERT_TRUE(o.Add(assets.Root().string(), "Table/LevelDistance.bytes:2.CompleteDistance=95", error))
        << error;

    std::string shovel = Read("Assets/Game/Setting/Shovel.asset");
    ASSERT_TRUE(o.Apply("Assets/Game/Setting/Shovel.asset", shovel, error)) << error;
    auto setting = game::SettingLoaders::ParseShovelSetting("Shovel.asset", shovel, error);
    ASSERT_TRUE(setting);
    EXPECT_FLOAT_EQ(setting->moveSpeed, 4);
    EXPECT_FLOAT_EQ(setting->throwVelocity.z, 12.5f);
    EXPECT_FLOAT_EQ(setting->invincibleTime, 3);  // the rest as the file has it

    std::string names = Read("Assets/Game/Setting/LevelSegmentNames.asset");
    ASSERT_TRUE(o.Apply("Assets/Game/Setting/LevelSegmentNames.asset", names, error));
    // The changed JSON comes back indented with one element to a line, so the newline and the
    // eight spaces are part of the match. Trap at index 1 has become a second WoodStick_4.
    EXPECT_NE(names.find("\"WoodStick_4\",\n        \"WoodStick_4\""), std::string::npos) << names;

    std::string table = Read("Assets/Game/Table/LevelDistance.bytes");
    ASSERT_TRUE(o.Apply("Assets/Game/Table/LevelDistance.bytes", table, error));
    std::vector<std::string> faults;
    auto rows = game::LevelDistanceTable::Decode(table, faults);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(faults.empty());
    EXPECT_FLOAT_EQ(rows[1].CompleteDistance, 95);
    EXPECT_FLOAT_EQ(rows[2].CompleteDistance, 80);

    // Files nobody overrides pass untouched.
    std::string coin = Read("Assets/Game/Entity/Coin.prefab.json"), same = coin;
    // Having no set for this path counts as success, not as a failure.
    ASSERT_TRUE(o.Apply("Assets/Game/Entity/Coin.prefab.json", coin, error));
    EXPECT_EQ(coin, same);
}

// The JSON cases go from the form of the set, through the file and field it names, to the value;
// the table's follow. A value of the right type can still be refused: -1 is a number, but
// moveSpeed must be at least 0, and Add passes that reason on.
TEST_F(ContentOverridesTest, BadPathsAndValuesAreRefusedWithTheReason) {
    struct Case {
        const char* set;
        // Searched for as a part of the message, so the text around it is free to differ.
        const char* reason;
    } cases[] = {
        {"moveSpeed=4", "is not FILE:JSON.PATH=VALUE"},
        {"Setting/Shovel.asset:=4", "names no field"},
        {"Setting/Shovel.asset:moveSpeed=", "has no value"},
        {"Setting/Shovel.asset:a..b=1", "empty part"},
        {"Setting/Nothing.asset:moveSpeed=4", "cannot read the file"},
        {"../Setting/Shovel.asset:moveSpeed=4", "cannot read the file"},
        {"Setting/Shovel.asset:moveSped=4",
         "has no field 'moveSped' (it has: invincibleTime, moveSpeed, throwVelocity)"},
        {"Setting/Shovel.asset:throwVelocity.3=1", "is an array of 3; '3' is not an index from 0 to 2"},
        {"Setting/Shovel.asset:moveSpeed.x=1", "is a number, which has no field 'x'"},
        {"Setting/Shovel.asset:moveSpeed=fast", "holds a number, not text"},
        {"Setting/Shovel.asset:moveSpeed=true", "holds a number, not true or false"},
        {"Setting/Shovel.asset:moveSpeed=-1",
         "the game would not take it: Setting 'Assets/Game/Setting/Shovel.asset': "
         "field 'moveSpeed' must be at least 0"},
        {"Setting/Shovel.asset:throwVelocity=[1,2]", "has 2 components"},
        {"Table/LevelDistance.bytes:9.CompleteDistance=100", "no row for level 9"},
        {"Table/LevelDistance.bytes:2.Id=5", "ID.CompleteDistance"},
        {"Table/LevelDistance.bytes:2.CompleteDistance=-3", "the game would not take it"},
        {"Table/LevelDistance.bytes:2.CompleteDistance=far", "CompleteDistance is a number, not text"},
    };
    for (const Case& c : cases) {
        // A new object for each case lets Empty() speak for this set alone: a refused set must
        // leave nothing behind for a later Apply.
        ContentOverrides o;
        std::string error;
        EXPECT_FALSE(o.Add(assets.Root().string(), c.set, error)) << c.set;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.set << "\n  said: " << error;
        EXPECT_TRUE(o.Empty()) << c.set;
    }
}

// Add accepts the set because the file on disk has throwVelocity. Apply is then handed bytes
// without that field, in place of a real edit on disk, and must fail instead of skipping the set
// or creating the field.
TEST_F(ContentOverridesTest, AFileEditedSinceTheStartFailsItsReadWithTheSet) {
    ContentOverrides o;
    std::string error;
    ASSERT_TRUE(o.Add(assets.Root().string(), "Setting/Shovel.asset:throwVelocity.1=3", error)) << error;
    std::string edited = R"({"moveSpeed": 5})";
    EXPECT_FALSE(o.Apply("Assets/Game/Setting/Shovel.asset", edited, error));
    // The message repeats the set as it was typed, short path included, so the one at fault can be
    // told from others.
    EXPECT_NE(
        error.find("--set Setting/Shovel.asset:throwVelocity.1=3: the file has no field 'throwVelocity'"),
        std::string::npos)
        << error;
}

}  // namespace
