// A headless world for tween tests: the default ease put back, every tween
// dropped with the engine, and a transform to move in one line.
#pragma once

#include "tests/support/TestWorld.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"

#include "engine/core/GameObject.h"

namespace curlwood::test {

class TweenFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tween::Tweens::SetDefaultEase(tween::Ease::OutQuad);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        EXPECT_EQ(tween::Tweens::ActiveCount(), 0) << "the runner going away drops every tween";
    }

    engine::Transform* NewTransform(const char* name = "Box",
                                    engine::Vector3 localPosition = engine::vec3::zero) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetLocalPosition(localPosition);
        return go->transform();
    }
};

}  // namespace curlwood::test
