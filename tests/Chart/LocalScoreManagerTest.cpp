/*
 * Tests for the local score manager, checking both what it returns and the raw text it leaves in
 * the Score store. Each chart hash and mode has three kinds of keys: "<hash>_<mode>_local" holds
 * the listed scores as a JSON array, "<hash>_<mode>_<score>" holds one record per distinct listed
 * score, and "<hash>_<mode>" holds the best record that getBest reads. The fixture destroys the
 * singleton after every test, but the store persists between tests.
 */
#include "DBManager.h"
#include "JsonNode.h"
#include "LocalScoreManager.h"

#include <gtest/gtest.h>

namespace {

// Every test uses a chart hash of its own.
class LocalScoreTest : public ::testing::Test {
protected:
    // The next test's fixture then asks getInstance again instead of reusing this manager and its
    // in-memory state.
    void TearDown() override { LocalScoreManager::destroyInstance(); }

    // Combo is score / 1000, so 500000 gives combo 500 and a test can see which record came back;
    // acc is fixed at zero so its stored text can be matched.
    static LocalScore play(uint32_t score) {
        LocalScore s;
        s.score = score;
        s.combo = score / 1000;
        s.acc = 0.0f;
        return s;
    }

    // Reads the stored text for a key straight from the store, bypassing the manager; the tests
    // treat an empty result as no record.
    static std::string fetch(const std::string& key) {
        return DBManager::getInstance()->getStore(DBManager::Score)->fetch(key);
    }

    // List key for mode 0, e.g. "first" becomes "first_0_local".
    static std::string list(const std::string& hash) { return fetch(hash + "_0_local"); }

    LocalScoreManager* scores = LocalScoreManager::getInstance();
};

}  // namespace

TEST_F(LocalScoreTest, FirstPlayIsListedAndBest) {
    scores->addScore("first", 0, play(500000));
    // The list is stored as a JSON array printed with four-space indentation.
    EXPECT_EQ(list("first"), "[\n    500000\n]");
    EXPECT_FALSE(fetch("first_0_500000").empty());
    const LocalScore* best = scores->getBest("first", 0);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->score, 500000u);
    EXPECT_EQ(best->combo, 500u);
    EXPECT_NE(fetch("first_0").find("\"acc\": 0.0"), std::string::npos);
}

// Scores 100 to 1000 fill all ten places; adding 950 pushes out 100, leaving 1000, 950, 900 down
// to 200, and the record of 100 is deleted with it.
TEST_F(LocalScoreTest, TopTenKeepsNoUnreachableRecords) {
    for (uint32_t s = 100; s <= 1000; s += 100) scores->addScore("ten", 0, play(s));
    scores->addScore("ten", 0, play(950));
    auto listed = scores->getLocalList("ten", 0);
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0]->score, 1000u);
    EXPECT_EQ(listed[1]->score, 950u);
    EXPECT_EQ(listed[9]->score, 200u);
    EXPECT_TRUE(fetch("ten_0_100").empty());
    EXPECT_EQ(scores->getBest("ten", 0)->score, 1000u);

    // A score too low for the list leaves no record behind.
    scores->addScore("ten", 0, play(50));
    // 50 is below the lowest listed score (200), so it is neither listed nor stored.
    EXPECT_TRUE(fetch("ten_0_50").empty());
    EXPECT_EQ(scores->getLocalList("ten", 0).size(), 10u);
}

// Nine scores 100 to 900 plus a second 100 make ten entries, and both 100s point at the single key
// "equal_0_100".
TEST_F(LocalScoreTest, EqualScoresShareARecordThatStaysWhileListed) {
    for (uint32_t s = 100; s <= 900; s += 100) scores->addScore("equal", 0, play(s));
    scores->addScore("equal", 0, play(100));
    EXPECT_EQ(scores->getLocalList("equal", 0).size(), 10u);
    // The eleventh score drops one of the two 100s; the other still leads to the record.
    scores->addScore("equal", 0, play(1000));
    // The record must survive because the remaining 100 still refers to it; deleting it when the
    // first 100 left would strand that entry.
    EXPECT_FALSE(fetch("equal_0_100").empty());
    auto listed = scores->getLocalList("equal", 0);
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[9]->score, 100u);
}

// Asking twice for an unknown chart checks that a miss still gives null the second time.
TEST_F(LocalScoreTest, NewBestIsReadFromTheStore) {
    EXPECT_EQ(scores->getBest("best", 3), nullptr);
    EXPECT_EQ(scores->getBest("best", 3), nullptr);
    scores->addScore("best", 3, play(700));
    ASSERT_NE(scores->getBest("best", 3), nullptr);
    EXPECT_EQ(scores->getBest("best", 3)->score, 700u);
    scores->addScore("best", 3, play(800));
    EXPECT_EQ(scores->getBest("best", 3)->score, 800u);
    // 750 is lower than the current best of 800, so the best does not change.
    scores->addScore("best", 3, play(750));
    EXPECT_EQ(scores->getBest("best", 3)->score, 800u);
}

TEST_F(LocalScoreTest, ClearRemovesEverything) {
    scores->addScore("clear", 0, play(10));
    scores->addScore("clear", 0, play(20));
    ASSERT_NE(scores->getBest("clear", 0), nullptr);
    // Clearing must remove the best record, the list, each per-score record and the manager's own
    // list.
    scores->clear("clear", 0);
    EXPECT_EQ(scores->getBest("clear", 0), nullptr);
    EXPECT_TRUE(list("clear").empty());
    EXPECT_TRUE(fetch("clear_0_10").empty());
    EXPECT_TRUE(scores->getLocalList("clear", 0).empty());
}

TEST_F(LocalScoreTest, RecordsFromJson) {
    JsonNode text;
    ASSERT_TRUE(text.parse("\"just text\""));
    // A JSON value that is not an object yields no record.
    EXPECT_EQ(LocalScore::fromJson(text), nullptr);
    JsonNode object;
    ASSERT_TRUE(object.parse(R"({"mode": 259, "score": 12, "acc": 98.5, "miss": 3})"));
    auto record = LocalScore::fromJson(object);
    ASSERT_NE(record, nullptr);
    // 259 comes back as 3, so only the low eight bits of mode are kept (259 = 256 + 3).
    EXPECT_EQ(record->mode, 3);
    EXPECT_EQ(record->score, 12u);
    EXPECT_FLOAT_EQ(record->acc, 98.5f);
    EXPECT_EQ(record->miss, 3u);
    // Fields missing from the JSON, such as combo, default to 0.
    EXPECT_EQ(record->combo, 0u);

    // Unparsable text under the best key still gives a record from getBest, with score 0, rather
    // than null.
    DBManager::getInstance()->getStore(DBManager::Score)->store("broken_0", "{not json", 0);
    const LocalScore* broken = scores->getBest("broken", 0);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->score, 0u);
}
