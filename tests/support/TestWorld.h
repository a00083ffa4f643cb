// Headless worlds for tests: an engine with a fixed step, booted in one line,
// and stepped frame by frame. Nothing here sleeps.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/AssetPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace curlwood::test {

inline constexpr float kStep = 1.0f / 60.0f;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        assetRootBefore = engine::AssetPath::Root();
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{true, kStep});
    }
    void TearDown() override {
        engine.reset();
        // Tests point the asset root at folders of their own; the next test must not read them.
        engine::AssetPath::SetRoot(assetRootBefore);
    }

    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    /// Steps whole frames until at least `seconds` of scaled time have passed.
    void StepSeconds(float seconds) {
        int frames = static_cast<int>(seconds / kStep + 0.999f);
        StepFrames(frames < 1 ? 1 : frames);
    }

    std::unique_ptr<engine::Engine> engine;
    std::string assetRootBefore;
};

/// An engine fixture whose behaviours write the hooks they run into `trace`
/// through the global pointer `TraceFixture::current`.
class TraceFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        current = &trace;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        current = nullptr;
    }
    std::vector<std::string> trace;

public:
    static inline std::vector<std::string>* current = nullptr;
};

}  // namespace curlwood::test
