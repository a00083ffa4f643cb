#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

using namespace engine;

namespace {

// A plain owner, as systems and roll generators are: it owns a slot.
struct Owner {
    int value = 0;
    HandleSlot life;
    const HandleSlot& LifeSlot() const { return life; }
};
struct Derived : Owner {};

}  // namespace

// What a handle and its copies read across the owner's life.
TEST(HandleTest, ReadsTheOwnerWhileItLivesAndNullAfter) {
    std::optional<Owner> owner(std::in_place);
    Owner* raw = &*owner;
    Handle<Owner> handle(raw);
    Handle<Owner> copy = handle;
    EXPECT_EQ(handle.Get(), raw);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(handle == raw);
    owner.reset();
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(handle == raw);
    Handle<Owner> empty, fromNull(static_cast<Owner*>(nullptr));
    EXPECT_FALSE(empty);
    EXPECT_FALSE(fromNull);
    EXPECT_TRUE(empty == fromNull);
}

// A freed slot goes to the next owner with a new generation: the old
// handle does not see the newcomer, even at the same index and address
// (what a registry of addresses could not tell apart).
TEST(HandleTest, SlotReuseGivesANewGeneration) {
    for (bool sameAddress : {false, true}) {
        SCOPED_TRACE(sameAddress ? "same address" : "another address");
        std::optional<Owner> place(std::in_place);
        Owner* old = &*place;
        HandleId before = old->life.Id();
        Handle<Owner> stale(old);
        size_t capacity = HandleSlots::Capacity();

        place.reset();
        std::unique_ptr<Owner> elsewhere;
        Owner* newcomer = nullptr;
        if (sameAddress) {
            newcomer = &place.emplace();
            ASSERT_EQ(newcomer, old);
        } else {
            elsewhere = std::make_unique<Owner>();
            newcomer = elsewhere.get();
        }
        HandleId after = newcomer->life.Id();
        EXPECT_EQ(after.index, before.index);
        EXPECT_NE(after.generation, before.generation);
        EXPECT_EQ(HandleSlots::Capacity(), capacity);  // reused, not grown
        EXPECT_EQ(stale.Get(), nullptr);
        EXPECT_FALSE(stale == newcomer);
        EXPECT_EQ(Handle<Owner>(newcomer).Get(), newcomer);
    }
}

TEST(HandleTest, ConvertsToABaseAndCopiesOfAnOwnerAreOwnersOfTheirOwn) {
    auto derived = std::make_unique<Derived>();
    Handle<Derived> d(derived.get());
    Handle<Owner> base = d;
    EXPECT_EQ(base.Get(), derived.get());

    Owner original;
    Owner copy = original;
    EXPECT_NE(copy.life.Id(), original.life.Id());
    Handle<Owner> toOriginal(&original);
    { Owner gone = original; }
    EXPECT_EQ(toOriginal.Get(), &original);  // a copy's end is not the original's

    derived.reset();
    EXPECT_FALSE(base);
    base.Reset();
    EXPECT_FALSE(base);
}

// Ref<T> is the same handle for engine objects: null once the object is
// freed at the end of its frame, not at Destroy.
using RefTest = curlwood::test::EngineFixture;

TEST_F(RefTest, AnEngineObjectsRefReadsNullOnceFreed) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref = go;
    Ref<Object> asObject = ref;
    Object::Destroy(go);
    EXPECT_EQ(ref.Get(), go);  // marked, still here this frame
    StepFrames(1);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(asObject.Get(), nullptr);
    // Making and freeing objects in a warmed-up table grows nothing.
    Object::DestroyImmediate(GameObject::Create("warm"));
    size_t capacity = HandleSlots::Capacity();
    for (int i = 0; i < 100; ++i) Object::DestroyImmediate(GameObject::Create("b"));
    EXPECT_EQ(HandleSlots::Capacity(), capacity);
}

// A pool handing a kept object out as a new one renews it: on the same slot,
// every handle to its last life reads null, the object and its components
// and descendants all the way down, while the objects themselves stay and
// fresh handles see them. The table does not grow.
TEST_F(RefTest, RenewedObjectsEndEveryEarlierHandle) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child");
    auto* grandchild = GameObject::Create("grandchild");
    child->transform()->SetParent(root->transform());
    grandchild->transform()->SetParent(child->transform());
    auto* component = grandchild->AddComponent<Behaviour>();
    auto* outside = GameObject::Create("outside");
    struct Case {
        const char* name;
        Object* obj;
        bool renewed;
    } cases[] = {{"root", root, true},
                 {"child", child, true},
                 {"grandchild", grandchild, true},
                 {"a component down the tree", component, true},
                 {"an object outside the tree", outside, false}};
    std::vector<Ref<Object>> before;
    for (const Case& c : cases) before.emplace_back(c.obj);
    size_t capacity = HandleSlots::Capacity();

    Object::RenewHandles(root);

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(before[i].Get(), cases[i].renewed ? nullptr : cases[i].obj);
        EXPECT_EQ(Ref<Object>(cases[i].obj).Get(), cases[i].obj);
    }
    EXPECT_EQ(HandleSlots::Capacity(), capacity);
    Object::RenewHandles(nullptr);  // nothing to renew

    // A renewed object is freed as any other: the new generation ends too.
    Ref<GameObject> fresh = grandchild;
    Object::Destroy(root);
    StepFrames(1);
    EXPECT_FALSE(fresh);
}

TEST(HandleTest, RenewKeepsTheIndexAndEndsTheGeneration) {
    Owner owner;
    Handle<Owner> old(&owner);
    HandleId before = owner.life.Id();
    owner.life.Renew();
    HandleId after = owner.life.Id();
    EXPECT_EQ(after.index, before.index);
    EXPECT_NE(after.generation, before.generation);
    EXPECT_FALSE(old);
    EXPECT_FALSE(HandleSlots::Alive(before));
    EXPECT_EQ(Handle<Owner>(&owner).Get(), &owner);
    // A dead id renews into a fresh slot rather than bringing it back.
    HandleId revived = HandleSlots::Renew(before);
    EXPECT_NE(revived, before);
    EXPECT_TRUE(HandleSlots::Alive(revived));
    HandleSlots::Release(revived);
}
