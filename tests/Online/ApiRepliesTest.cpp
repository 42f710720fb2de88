/*
 * Checks how buildReplyFor turns the "data" member of a JSON reply body into typed reply objects,
 * one test per reply kind. Each test parses a literal body with the build helper, casts the result
 * to the expected reply class and then asserts on its fields. The assertions cover defaults for
 * absent or mistyped members, nullptr for bodies whose shape the reply kind does not take, and
 * strings or bits split while reading. The fixture destroys the ServerConfig singleton before and
 * after every test, so the URL set by the message-link test cannot leak into any other test.
 */
#include "ApiReplies.h"
#include "ApiRequest.h"
#include "ServerConfig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The typed reply of a type from a whole reply body's "data".
template<class T> std::unique_ptr<T> build(int type, const char* body) {
    rapidjson::Document document;
    document.Parse(body);
    EXPECT_FALSE(document.HasParseError()) << body;
    // A body without "data" passes a default-constructed value, which rapidjson makes a null, so a
    // missing member and an explicit null reach buildReplyFor alike.
    static const rapidjson::Value kNull;
    const rapidjson::Value& data = document.HasMember("data") ? document["data"] : kNull;
    ReplyPack* reply = buildReplyFor(type, data);
    auto* typed = dynamic_cast<T*>(reply);
    // A reply of some other class is deleted here because typed is null and would not own it; the
    // caller then simply sees no reply.
    if (reply && !typed) delete reply;
    return std::unique_ptr<T>(typed);
}

class ApiRepliesTest : public ::testing::Test {
protected:
    // ServerConfig is a singleton, so it is destroyed on both sides of each test to keep one
    // test's roles out of the next.
    void SetUp() override { ServerConfig::destroyInstance(); }
    void TearDown() override { ServerConfig::destroyInstance(); }
};

TEST_F(ApiRepliesTest, RankingWithoutOwnRowHasNoneAndRowsWithoutNamesAreEmpty) {
    // A row without a name keeps an empty name, and a list without "my" leaves own null and online
    // at 0.
    auto reply = build<ReplyRankList>(kApiRankList, R"({"code":0,"data":{"sid":3,"list":[{"user__id":9,"score":5}]}})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->own, nullptr);
    EXPECT_EQ(reply->online, 0);
    ASSERT_EQ(reply->rows.size(), 1u);
    EXPECT_EQ(reply->rows[0]->uid, 9);
    EXPECT_EQ(reply->rows[0]->name, "");

    // The "my" object becomes own with the name "Player" and uid 0 whatever its user__id says, and
    // its "online" of 4 is lifted onto the reply itself.
    auto mine = build<ReplyRankList>(kApiRankList,
                                     R"({"data":{"list":[],"my":{"score":7,"acc":99.5,"online":4,"user__id":3}}})");
    ASSERT_TRUE(mine && mine->own);
    EXPECT_EQ(mine->own->name, "Player");
    EXPECT_EQ(mine->own->uid, 0);
    EXPECT_EQ(mine->own->score, 7);
    EXPECT_FLOAT_EQ(mine->own->accuracy, 99.5f);
    EXPECT_EQ(mine->online, 4);
}

TEST_F(ApiRepliesTest, WrongShapesGiveNoReply) {
    // Each body has "data" but not the shape its type needs: an object for the song list, null, a
    // ranking with no "list", an array for a download, or an empty object for logout. Every one
    // must give nullptr, not an empty reply.
    const std::pair<int, const char*> cases[] = {
        {kApiSongList, R"({"data":{"id":1}})"},
        {kApiChartList, R"({"data":null})"},
        {kApiRankList, R"({"data":{"sid":1}})"},
        {kApiChartDownload, R"({"data":[]})"},
        {kApiProfileDetail, R"({"data":{"meta":[]}})"},
        {kApiUploadConfirm, R"({"data":{"err":3}})"},
        {kApiLogout, R"({"data":{}})"},
    };
    for (const auto& [type, body] : cases) EXPECT_EQ(build<ReplyPack>(type, body), nullptr) << body;
}

TEST_F(ApiRepliesTest, FlagsCountOnlyTheIntegerOne) {
    // isNew counts only when it is the integer 1, so true reads as false. The score 1.9 is read as
    // 1, "like" 1 sets review.like and "donate" 5 lands in review.donated.
    auto reply =
        build<ReplyScoreSubmit>(kApiSubmitScore, R"({"data":{"rank":2,"score":1.9,"isNew":true,"like":1,"donate":5}})");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->isNew);
    EXPECT_EQ(reply->score, 1);
    EXPECT_TRUE(reply->review.like);
    EXPECT_EQ(reply->review.donated, 5);
}

TEST_F(ApiRepliesTest, QuestAwardSplitsOffTheRequirement) {
    // When "award" is empty, the requirement is cut at ", Reward:" and the rest, leading space
    // included, becomes the award: "Play 3, Reward: 10 gold" gives "Play 3" and " 10 gold". A
    // non-empty award is kept as given, and period defaults to 1 unless set.
    auto reply = build<ReplyQuest>(kApiQuestList, R"({"data":[
        {"name":"a","require":"Play 3, Reward: 10 gold","award":""},
        {"name":"b","require":"Play 3 songs","award":""},
        {"name":"c","require":"x, Reward: y","award":"given","period":0}]})");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->items.size(), 3u);
    EXPECT_EQ(reply->items[0]->requirement, "Play 3");
    EXPECT_EQ(reply->items[0]->award, " 10 gold");
    EXPECT_EQ(reply->items[0]->period, 1);
    EXPECT_EQ(reply->items[1]->award, "");
    EXPECT_EQ(reply->items[2]->award, "given");
    EXPECT_EQ(reply->items[2]->period, 0);
}

TEST_F(ApiRepliesTest, PuzzlesReadTheirBitsAndSkipOtherShapes) {
    // Only entries 1 and 2 become puzzles; [3,"101"], the string id "4" and the one-element [5]
    // are all skipped. Character i of the bit string sets bit i, so "1010000000000001" gives bits
    // 0, 2 and 15 and a count of 3, while "2" yields pieces -2 and count 16.
    auto reply = build<ReplyProfileDetail>(kApiProfileDetail, R"({"data":{"meta":{"id":5,"name":"n"},
        "puzz":[[1,"2"],[2,"1010000000000001"],[3,"101"],["4","2"],[5]]}})");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->puzzles.size(), 2u);
    EXPECT_EQ(reply->puzzles[0]->pieces, -2);
    EXPECT_EQ(reply->puzzles[0]->count, 16);
    EXPECT_EQ(reply->puzzles[1]->pieces, 1 | 4 | (1 << 15));
    EXPECT_EQ(reply->puzzles[1]->count, 3);
}

TEST_F(ApiRepliesTest, SigningListIsReadInPairs) {
    // The flat list alternates policy and signature, so the trailing unpaired "p3" is dropped.
    auto reply = build<ReplyChartSign>(kApiUploadSign, R"({"data":{"list":["p1","s1","p2","s2","p3"]}})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->policies, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(reply->signatures, (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(ApiRepliesTest, PackIdsCountOnlyWhenTheyAreIntegers) {
    // Only integer members are taken as ids: "31" as a string and 4.5 both leave 0. A file entry
    // carrying "name" and "hash" still has an empty file.
    auto reply = build<ReplyChartPack>(kApiChartDownload,
                                       R"({"data":{"sid":3,"cid":"31","uid":4.5,"list":[{"name":"a","hash":"h"}]}})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sid, 3);
    EXPECT_EQ(reply->cid, 0);
    EXPECT_EQ(reply->uid, 0);
    ASSERT_EQ(reply->files.size(), 1u);
    EXPECT_EQ(reply->files[0]->file, "");
}

TEST_F(ApiRepliesTest, MessageLinksFollowTheWebSite) {
    // Message urls are joined to the site URL: with a leading slash or without one they give the
    // same link, and an empty url gives an empty link. A pull without a profile leaves profile
    // null.
    ServerConfig::getInstance()->pointAllRolesAt("http://127.0.0.1:1/site");
    auto reply = build<ReplyMainPack>(kApiPull, R"({"data":{"msg":[{"url":"/talk/1"},{"url":"x"},{"url":""}]}})");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->messages.size(), 3u);
    EXPECT_EQ(reply->messages[0]->link, "http://127.0.0.1:1/site/talk/1");
    EXPECT_EQ(reply->messages[1]->link, "http://127.0.0.1:1/site/x");
    EXPECT_EQ(reply->messages[2]->link, "");
    EXPECT_EQ(reply->profile, nullptr);
}

}  // namespace
