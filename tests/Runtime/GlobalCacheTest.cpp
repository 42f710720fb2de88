/*
 * Tests the singleton cache's keyed objects with lifetimes and an ownership kind, its panes
 * scheduled for a later purge, its list of recent panes and its list of play items. The fixture
 * swaps the cache clock for a lambda that reads the fixture's now, so a test moves time by adding
 * seconds and then calls purge or pumps the main-thread queue. TearDown destroys the instance and
 * clears the queue, so no entry or timer is carried into the next test.
 */
#include "GlobalCache.h"

#include "MainThreadQueue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Counts its deletions.
struct Tracked {
    // The counter must outlive every Tracked handed to the cache, because the cache may delete it
    // during a purge or in destroyInstance.
    explicit Tracked(int* deletions) : deletions(deletions) {}
    ~Tracked() { ++*deletions; }
    int* deletions;
};

// The value onCachePurge returns decides whether the cache deletes the pane after purging it: true
// gets it deleted, as PurgeDeletesPanesThatAskForIt checks.
class Pane : public Cacheable {
public:
    Pane(int* purges, bool deleteMe, int* deletions = nullptr)
        : purges(purges), deleteMe(deleteMe), deletions(deletions) {}
    ~Pane() override {
        if (deletions) ++*deletions;
    }
    bool onCachePurge() override {
        ++*purges;
        return deleteMe;
    }
    int* purges;
    bool deleteMe;
    int* deletions;
};

// Frees its partner when purged, as a pane frees a loader it holds.
class Partner : public Cacheable {
public:
    // Each Partner stays in live while it exists, so a test can count the survivors and delete the
    // last one itself.
    Partner(int* purges, std::set<Partner*>* live) : purges(purges), live(live) { live->insert(this); }
    ~Partner() override { live->erase(this); }
    // Purging one partner deletes the other, which is still scheduled, so the cache must not call
    // onCachePurge on the deleted one.
    bool onCachePurge() override {
        ++*purges;
        delete partner;
        partner = nullptr;
        return false;
    }
    int* purges;
    std::set<Partner*>* live;
    Partner* partner = nullptr;
};

class GlobalCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::getInstance().clear();
        cache = GlobalCache::getInstance();
        // The lambda captures this and reads now on every call, so later changes to now are seen
        // without setting the clock again.
        cache->clock = [this] { return now; };
    }
    void TearDown() override {
        GlobalCache::destroyInstance();
        MainThreadQueue::getInstance().clear();
    }
    GlobalCache* cache = nullptr;
    time_t now = 1000000;
};

TEST_F(GlobalCacheTest, ExpiredEntriesStayUntilThePurgeRemovesThem) {
    int deletions = 0;
    cache->setObject("hash_0", new Tracked(&deletions), GlobalCache::kOwned, 300);
    // 310 s into a 300 s lifetime the entry has expired, yet getObject still finds it, because
    // only purge removes expired entries.
    now += 310;
    EXPECT_NE(cache->getObject("hash_0"), nullptr);
    cache->purge();
    EXPECT_EQ(cache->getObject("hash_0"), nullptr);
    EXPECT_EQ(deletions, 1);
}

TEST_F(GlobalCacheTest, TheThirtySecondTimerPurges) {
    int deletions = 0;
    cache->setObject("k", new Tracked(&deletions), GlobalCache::kOwned, 10);
    now += 11;
    // The cache's timer needs 30 s of queue time. After 29 s the expired entry is still there, and
    // the further 1 s (30 in all) runs the purge.
    MainThreadQueue::getInstance().pump(29.f);
    EXPECT_EQ(deletions, 0);
    MainThreadQueue::getInstance().pump(1.f);
    EXPECT_EQ(deletions, 1);
}

TEST_F(GlobalCacheTest, ReplacingDeletesTheOldOwnedObjectOnly) {
    int deletions = 0;
    auto* first = new Tracked(&deletions);
    cache->setObject("k", first, GlobalCache::kOwned, 300);
    // Storing the very same pointer again under its key deletes nothing.
    cache->setObject("k", first, GlobalCache::kOwned, 300);
    EXPECT_EQ(deletions, 0);
    now += 200;
    // A new pointer under the key deletes the old owned object and starts a new 300 s lifetime, so
    // the purge 200 s later keeps it.
    cache->setObject("k", new Tracked(&deletions), GlobalCache::kOwned, 300);
    EXPECT_EQ(deletions, 1);
    now += 200;  // 400 s after the first store, 200 s after the renewal
    cache->purge();
    EXPECT_NE(cache->getObject("k"), nullptr);
    cache->removeObject("k");
    EXPECT_EQ(deletions, 2);
    // Removing a key that was never stored is a no-op.
    cache->removeObject("unknown");
}

TEST_F(GlobalCacheTest, NotOwnedObjectsAreNeverDeleted) {
    int deletions = 0;
    Tracked kept(&deletions);
    cache->setObject("k", &kept, 0, 1);
    // Kind 0 marks an entry the cache does not own, so the stack object is replaced without being
    // deleted.
    cache->setObject("k", new Tracked(&deletions), GlobalCache::kOwned, 1);  // keeps kind 0
    // The entry keeps kind 0, so the cache never deletes this object either, and the test deletes
    // it itself.
    Tracked* second = cache->getObject<Tracked>("k");
    now += 5;
    cache->purge();
    EXPECT_EQ(deletions, 0);
    delete second;
}

TEST_F(GlobalCacheTest, TouchRenewsTheLifetime) {
    int deletions = 0;
    cache->setObject("k", new Tracked(&deletions), GlobalCache::kOwned, 60);
    now += 50;
    // At 50 s the touch renews the lifetime to 60 s from now, so at 100 s the entry is 50 s into
    // it. A touch on an unknown key does nothing.
    cache->touch("k", 60);
    cache->touch("missing", 60);
    now += 50;
    cache->purge();
    EXPECT_EQ(deletions, 0);
    cache->removeObject("k");  // before the counter goes out of scope
    EXPECT_EQ(deletions, 1);
}

TEST_F(GlobalCacheTest, RebuiltPaneIsPurgedNoEarlierThanItsNewTime) {
    int purges = 0;
    Pane pane(&purges, false);
    cache->purgeLater(&pane, 60);
    now += 50;
    // Scheduling again at 50 s moves the purge to 110 s. At 70 s nothing happens, at 111 s it runs
    // once, and it does not run again later.
    cache->purgeLater(&pane, 60);
    now += 20;
    cache->purge();
    EXPECT_EQ(purges, 0);
    now += 41;
    cache->purge();
    EXPECT_EQ(purges, 1);
    now += 100;
    cache->purge();
    EXPECT_EQ(purges, 1);
}

TEST_F(GlobalCacheTest, PurgeDeletesPanesThatAskForIt) {
    int purges = 0, deletions = 0;
    cache->purgeLater(new Pane(&purges, true, &deletions), 1);
    now += 2;
    cache->purge();
    EXPECT_EQ(deletions, 1);
}

TEST_F(GlobalCacheTest, PaneFreedByAnotherPurgeIsNotPurgedItself) {
    for (bool byRelease : {false, true}) {
        SCOPED_TRACE(byRelease ? "release" : "timed purge");
        int purges = 0;
        std::set<Partner*> live;
        auto* first = new Partner(&purges, &live);
        auto* second = new Partner(&purges, &live);
        first->partner = second;
        second->partner = first;
        cache->purgeLater(first, 1);
        cache->purgeLater(second, 1);
        now += 2;
        if (byRelease) {
            // The new instance starts with its own clock, so the fixture clock has to be set on it
            // again.
            GlobalCache::destroyInstance();
            cache = GlobalCache::getInstance();
            cache->clock = [this] { return now; };
        } else {
            cache->purge();
        }
        EXPECT_EQ(purges, 1);
        // One partner survives either way; deleting it keeps the next pass of the loop and the
        // fixture free of it.
        ASSERT_EQ(live.size(), 1u);
        delete *live.begin();
    }
}

TEST_F(GlobalCacheTest, DestroyedPaneCancelsItsPurge) {
    int purges = 0;
    {
        Pane pane(&purges, false);
        cache->purgeLater(&pane, 1);
        cache->pushRecent(&pane);
    }
    now += 2;
    cache->purge();
    EXPECT_EQ(purges, 0);
}

TEST_F(GlobalCacheTest, NothingExpiresWhilePaused) {
    int deletions = 0, purges = 0;
    Pane pane(&purges, false);
    cache->setObject("k", new Tracked(&deletions), GlobalCache::kOwned, 1);
    cache->purgeLater(&pane, 1);
    // While paused, no purge expires anything, however much time passes; the first purge after
    // unpausing catches up.
    cache->paused = true;
    now += 100000;
    cache->purge();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(purges, 0);
    cache->paused = false;
    cache->purge();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(purges, 1);
}

TEST_F(GlobalCacheTest, RecentListKeepsFive) {
    int purges = 0;
    std::vector<std::unique_ptr<Pane>> panes;
    for (int i = 0; i < 6; ++i) panes.push_back(std::make_unique<Pane>(&purges, false));
    for (int i = 0; i < 5; ++i) cache->pushRecent(panes[i].get());
    // Pushing a pane already in the list moves it to the back, and nothing is evicted.
    cache->pushRecent(panes[0].get());  // moves to the back
    EXPECT_EQ(purges, 0);
    // A sixth distinct pane pushes out the oldest, panes[1], by purging it.
    cache->pushRecent(panes[5].get());
    EXPECT_EQ(purges, 1);  // panes[1] was the oldest
}

TEST_F(GlobalCacheTest, HandOverList) {
    int a = 1, b = 2;
    size_t count = 99;
    // getPlayItem writes the count even when the index is out of range: the 99 becomes 0 and the
    // result is null.
    EXPECT_EQ(cache->getPlayItem(0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    cache->pushPlayItem(&a);
    EXPECT_EQ(cache->getPlayItem(1, &count), nullptr);
    EXPECT_EQ(count, 1u);
    cache->pushPlayItem(&b);
    EXPECT_EQ(cache->getPlayItem(1, &count), &b);
    EXPECT_EQ(count, 2u);
    cache->clearPlayItems();
    EXPECT_EQ(cache->getPlayItem(0, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(GlobalCacheTest, ReleaseFreesOwnedEntriesAndPurgesScheduledPanes) {
    int deletions = 0, purges = 0;
    cache->setObject("k", new Tracked(&deletions), GlobalCache::kOwned, 600);
    Pane pane(&purges, false);
    cache->purgeLater(&pane, 600);
    GlobalCache::destroyInstance();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(purges, 1);
    // destroyInstance drops the "cache" timer from the queue, and the next getInstance schedules
    // it again.
    EXPECT_FALSE(MainThreadQueue::getInstance().isScheduled("cache"));
    cache = GlobalCache::getInstance();
    EXPECT_TRUE(MainThreadQueue::getInstance().isScheduled("cache"));
}

}  // namespace
