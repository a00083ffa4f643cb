/*
 * Checks how a Transform turns local poses into world poses and back, and how the hierarchy
 * affects them. The tests build small parent and child chains, set a pose through one space and
 * read it through the other. A 90 degree turn about y, which takes +z to +x, is used throughout
 * because its results can be worked out by hand.
 */
#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

#include "tests/support/Near.h"

#include <gtest/gtest.h>

using namespace engine;
using curlwood::test::EngineFixture;

using curlwood::test::Near;

using TransformTest = EngineFixture;

TEST_F(TransformTest, WorldPoseComposesParents) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(AngleAxis(90, vec3::up));
    parent->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetLocalPosition({0, 0, 1});
    // parent's +z is world +x, scaled by 2
    EXPECT_TRUE(Near(child->transform()->Position(), {12, 0, 0}));
    // Forward is a unit direction, so the parent's scale of 2 does not lengthen it.
    EXPECT_TRUE(Near(child->transform()->Forward(), {1, 0, 0}));
    // Scale, then rotation, then position: (0,1,1) becomes (0,2,2), then (2,2,0), then (12,2,0).
    EXPECT_TRUE(Near(parent->transform()->TransformPoint({0, 1, 1}), {12, 2, 0}));
    EXPECT_TRUE(Near(parent->transform()->InverseTransformPoint({12, 2, 0}), {0, 1, 1}));
    EXPECT_TRUE(Near(parent->transform()->TransformDirection({0, 0, 1}), {1, 0, 0}));
    // A vector takes rotation and scale but not position, while the direction above takes rotation
    // only.
    EXPECT_TRUE(Near(parent->transform()->TransformVector({0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->LossyScale(), {2, 2, 2}));
    child->transform()->SetPosition({0, 0, 0});
    // The way back undoes the steps in reverse: the offset (-10,0,0) turns to (0,0,-10), and
    // dividing by 2 gives -5.
    EXPECT_TRUE(Near(child->transform()->LocalPosition(), {0, 0, -5}));
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    auto* go = GameObject::Create("mover");
    Transform* t = go->transform();
    t->SetRotation(AngleAxis(90, vec3::up));  // own forward = world +x
    t->Translate({0, 0, 2});
    EXPECT_TRUE(Near(t->Position(), {2, 0, 0}));
    // Without a space argument the move above followed the object's own axes; here the same offset
    // goes along world +z.
    t->Translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(Near(t->Position(), {2, 0, 2}));
    // rotate about own x (which is world -z): forward (world +x) goes to world down
    t->Rotate(vec3::right, 90);
    EXPECT_TRUE(Near(t->Forward(), {0, -1, 0}));
    t->SetRotation(IdentityRotation());
    t->Rotate(vec3::up, 90, Space::World);
    EXPECT_TRUE(Near(t->Forward(), {1, 0, 0}));
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalPose) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* c = GameObject::Create("c");
    a->transform()->SetPosition({5, 0, 0});
    a->transform()->SetRotation(AngleAxis(90, vec3::up));
    c->transform()->SetPosition({1, 2, 3});
    c->transform()->SetParent(a->transform(), true);
    // With true the local pose is recomputed, so c stays put under a moved and turned parent.
    EXPECT_TRUE(Near(c->transform()->Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(c->transform()->Forward(), {0, 0, 1}));
    c->transform()->SetParent(b->transform(), false);
    // With false the local pose is kept. Parent b sits at the origin unrotated, so world and local
    // positions agree.
    EXPECT_TRUE(Near(c->transform()->Position(), c->transform()->LocalPosition()));
    EXPECT_EQ(b->transform()->ChildCount(), 1);
    EXPECT_EQ(a->transform()->ChildCount(), 0);
    // a cycle is refused
    b->transform()->SetParent(c->transform());
    // c is already a child of b, so the call must leave b without a parent.
    EXPECT_EQ(b->transform()->Parent(), nullptr);
}

TEST_F(TransformTest, FindByPathAndVersionFollowsParents) {
    auto* root = GameObject::Create("root");
    auto* x = GameObject::Create("x", root->transform());
    auto* y = GameObject::Create("y", x->transform());
    EXPECT_EQ(root->transform()->Find("x/y"), y->transform());
    EXPECT_EQ(root->transform()->Find("x/z"), nullptr);
    EXPECT_EQ(root->transform()->Find(""), root->transform());
    // Read before the root moves: the version of a grandchild has to grow although its own local
    // pose is untouched, or cached world poses could go stale.
    uint64_t v = y->transform()->Version();
    root->transform()->SetPosition({1, 0, 0});
    EXPECT_GT(y->transform()->Version(), v);
}
