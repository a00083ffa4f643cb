// The generators' world: the test scene (its shovel stands still until a
// test moves it) with the setting records loaded from the fixture's own
// files, small segments N1..N3 (30 long), S1, S2 (20), E1 (15) and
// WoodStick (60), and a terrain 50 long.
#pragma once

#include "framework/entity/EntityComponent.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/SettingLoadSystem.h"
#include "game/entities/EntityGroupName.h"
#include "game/level/LevelSegment.h"
#include "game/level/LevelStreaming.h"
#include "game/rules/LevelProgressSystem.h"
#include "tests/support/TestSceneWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace curlwood::test {

class LevelGeneratorFixture : public TestSceneFixture {
protected:
    void SetUp() override {
        TestSceneFixture::SetUp();
        for (const char* n : {"N1", "N2", "N3"}) WriteSegment(n, 30);
        for (const char* n : {"S1", "S2"}) WriteSegment(n, 20);
        WriteSegment("E1", 15);
        WriteSegment("WoodStick", 60);
        WriteTerrain(50);
        WriteSegmentNames(R"(["N1", "N2", "N3"])", R"(["S1", "S2"])", R"(["E1"])");
    }

    /// Boots the test scene and loads the settings written so far.
    void Boot(float firstSegmentPositionZ, float show, float hide, int minRun = 1, int maxRun = 1) {
        WriteGameSetting(firstSegmentPositionZ, show, hide, minRun, maxRun);
        ASSERT_TRUE(StepUntilShovel());
        StepFrames(3);  // the test stretch is in place
        auto settings = std::make_shared<game::SettingLoadSystem>();
        game::SystemEntry::AddSystem(settings);
        bool loaded = false;
        settings->LoadSettings([&loaded] { loaded = true; });
        for (int i = 0; i < 30 && !loaded; ++i) StepFrames(1);
        ASSERT_TRUE(loaded);
    }
    game::LevelProgressSystem* AddProgress(float paringDistance, float needDistance) {
        auto progress = std::make_shared<game::LevelProgressSystem>();
        progress->paringDistance = paringDistance;
        progress->needDistanceThisLevel = needDistance;
        game::SystemEntry::AddSystem(progress);
        return progress.get();
    }

    /// Steps until `done` or gives up after a second of frames.
    template <typename F>
    bool StepUntil(F done) {
        for (int i = 0; i < 60 && !done(); ++i) StepFrames(1);
        return done();
    }

    static std::vector<std::string> Names(const std::vector<engine::Ref<game::LevelSegment>>& chain) {
        std::vector<std::string> out;
        for (const auto& s : chain) out.emplace_back(s ? game::LevelStreaming::ShortName(s->Entity()) : "?");
        return out;
    }
    static std::vector<float> NearEnds(const std::vector<engine::Ref<game::LevelSegment>>& chain) {
        std::vector<float> out;
        for (const auto& s : chain) out.push_back(s ? s->CachedTransform()->Position().z : -1e9f);
        return out;
    }
    /// Each segment starts where the one before it ends.
    static void ExpectContiguous(const std::vector<engine::Ref<game::LevelSegment>>& chain) {
        for (size_t i = 1; i < chain.size(); ++i)
            EXPECT_FLOAT_EQ(chain[i]->CachedTransform()->Position().z,
                            chain[i - 1]->CachedTransform()->Position().z + chain[i - 1]->SegmentLength())
                << "segment " << i;
    }
    static int Shown(const char* group) { return game::Framework::Entity()->ShownCount(group); }
};

}  // namespace curlwood::test
