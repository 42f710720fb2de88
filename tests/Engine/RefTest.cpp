/*
 * Checks reference counting. Objects in an autorelease pool live until that pool clears unless
 * retained. Vector holds one reference per stored entry and gives it back on erase, clear or
 * destruction. Action factories return null for a null entry, an empty list or bad arguments.
 * Tracked adds and removes itself from a shared int, so each test can confirm that every object
 * was destroyed.
 */
#include <gtest/gtest.h>

#include "HeadlessDirector.h"

using namespace cocos2d;

namespace {

struct Tracked : Ref {
    explicit Tracked(int* alive) : _alive(alive) { ++*_alive; }
    ~Tracked() override { --*_alive; }
    int* _alive;
};

TEST(Ref, AutoreleasedObjectsLiveUntilTheirPoolClears) {
    int alive = 0;
    {
        AutoreleasePool inner;
        auto* kept = new Tracked(&alive);
        kept->autorelease();
        // kept now has a count of 2, so clearing the pool leaves it alive at 1, while the
        // unretained second object drops to 0 and alive goes from 2 to 1.
        kept->retain();
        (new Tracked(&alive))->autorelease();
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(kept));
        EXPECT_EQ(alive, 2);
        inner.clear();
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(kept->getReferenceCount(), 1u);
        kept->release();
    }
    EXPECT_EQ(alive, 0);
}

TEST(Ref, VectorHoldsOneReferencePerEntry) {
    int alive = 0;
    auto* a = new Tracked(&alive);
    auto* b = new Tracked(&alive);
    {
        Vector<Tracked*> list;
        list.pushBack(a);
        list.pushBack(b);
        list.pushBack(a);
        EXPECT_EQ(a->getReferenceCount(), 3u);
        // Copying retains every entry again: a appears twice, so its count goes from 3 to 5.
        Vector<Tracked*> copy = list;
        EXPECT_EQ(a->getReferenceCount(), 5u);
        // Without the second argument only the first match is removed, so the later a remains at
        // index 1 after b.
        list.eraseObject(a);
        EXPECT_EQ(list.size(), 2u);
        EXPECT_EQ(list.getIndex(a), 1);
        copy.clear();
        list.eraseObject(a, true);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_FALSE(list.contains(a));
    }
    EXPECT_EQ(b->getReferenceCount(), 1u);
    a->release();
    b->release();
    EXPECT_EQ(alive, 0);
}

using ActionCreation = HeadlessDirector;

TEST_F(ActionCreation, ListsWithANullEntryOrWrongArgumentsAreRefused) {
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{DelayTime::create(1), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    Sequence* single = Sequence::create(DelayTime::create(0.5f), nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 0.5f);
}

}  // namespace
