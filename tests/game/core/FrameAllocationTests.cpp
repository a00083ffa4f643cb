// Once the game is up and waiting for the first touch, a frame (registry
// pass, event dispatch, entity updates, the shovel moving) allocates nothing.
// Counted with a replaced global new.
#include "game/core/CommonUtility.h"
#include "game/data/DataFolder.h"
#include "game/shovel/ShovelEntity.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
// The nothrow forms too (std::stable_sort's buffer uses them), so every
// allocation and its release go through the same pair.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class FrameAllocationTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        game::DataFolder::Set(data.Root());
        options.configureProcedures = game::ConfigureGameProcedures;
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        game::DataFolder::Set({});
    }
    curlwood::test::AssetFolder data;
};

TEST_F(FrameAllocationTest, AWarmReadyFrameAllocatesNothing) {
    curlwood::test::RecordingListener listener;
    for (int i = 0; i < 600 && listener.Count("OnGameReady") == 0; ++i) StepFrames(1);
    ASSERT_EQ(listener.Count("OnGameReady"), 1);
    StepFrames(60);  // warm: pools filled, lists grown
    auto* shovel = game::CommonUtility::GetCurrentShovelEntity();
    ASSERT_NE(shovel, nullptr);
    float z = shovel->CachedTransform()->Position().z;
    long before = gAllocations.load();
    StepFrames(120);
    long allocations = gAllocations.load() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(shovel->CachedTransform()->Position().z, z);  // the entity updates did run
}

}  // namespace
