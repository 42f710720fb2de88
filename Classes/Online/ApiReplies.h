/*
 * Plain data holders for the API's typed replies. Every reply derives from ReplyPack, so a caller
 * can hold and delete any of them through one base pointer. Rows sit in RowList vectors of unique
 * pointers, and single sub-objects are held in unique pointers or by value. Deleting a reply
 * therefore frees everything it holds.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// Typed replies of the API requests. Each copies what it keeps out of the
// reply document; lists own their rows.
class ReplyPack {
public:
    // Virtual so that deleting through a ReplyPack pointer runs the derived destructor and frees
    // the rows.
    virtual ~ReplyPack() = default;
};

// Each row is owned by the list, so a list can be moved but not copied.
template<class Row> using RowList = std::vector<std::unique_ptr<Row>>;

struct MainPackMessage {
    std::string text;
    std::string picture;
    std::string link;
    uint8_t type = 0;
    int32_t time = 0;
};

struct ChartPackFile {
    std::string name;
    std::string hash;
    std::string file;
};

// Used both for the rows of ReplyRankList and for its separate own entry.
struct RankRow {
    int32_t uid = 0;
    std::string name;
    int32_t score = 0;
    int32_t combo = 0;
    bool fullCombo = false;
    float accuracy = 0;
    uint8_t judge = 0;
    uint8_t rank = 0;
    int32_t mods = 0;
};

struct SongRow {
    std::string title, artist, cover, audio;
    int32_t id = 0;
    int32_t length = 0;
    float bpm = 0;
    int32_t uptime = 0;
    uint8_t mode = 0;
    bool stable = false;
};

struct ChartRow {
    std::string version, creator;
    uint8_t mode = 0;
    int32_t cid = 0;
    int32_t uid = 0;
    int32_t length = 0;
    int32_t time = 0;
    int32_t size = 0;
    int32_t playCount = 0;
    uint8_t type = 0;
};

struct QuestItem {
    std::string name, requirement, award;
    int32_t id = 0;
    int32_t parentId = 0;
    // Defaults to 1, while the other counters default to 0.
    uint8_t period = 1;
    uint8_t status = 0;
    uint8_t percent = 0;
};

struct ProfileRecordRow {
    float accuracy = 0;
    int32_t rank = 0;
    int32_t exp = 0;
    int32_t playCount = 0;
    uint8_t platform = 0;
    uint8_t mode = 0;
    int32_t combo = 0;
};

struct ProfileAchievement {
    int32_t id = 0;
    std::string name, description, picture;
};

struct ProfilePuzzle {
    int32_t id = 0;
    int32_t pieces = 0;
    uint8_t count = 0;
};

struct ChatLine {
    int32_t uid = 0;
    // A 64-bit time, unlike the 32-bit times of the other rows.
    int64_t time = 0;
    std::string name, content, avatar;
    int32_t type = 0;
};

struct SkinItem {
    int32_t sid = 0;
    int32_t version = 0;
    std::string name, description, user;
    std::vector<std::string> previews;
};

class ReplyChartReview : public ReplyPack {
public:
    bool like = false;
    bool dislike = false;
    int32_t donated = 0;
};

class ReplyScoreSubmit : public ReplyPack {
public:
    int32_t rank = 0;
    int32_t score = 0;
    int32_t cid = 0;
    bool isNew = false;
    // Held by value, so it always exists and is freed together with the score reply.
    ReplyChartReview review;
};

class ReplyProfile : public ReplyPack {
public:
    int32_t gold = 0;
    uint8_t level = 0;
    int32_t exp = 0;
    int32_t playCount = 0;
    int32_t rank = 0;
};

class ReplyMainPack : public ReplyPack {
public:
    RowList<MainPackMessage> messages;
    // May stay null; AccountInfo::update ignores a null profile.
    std::unique_ptr<ReplyProfile> profile;
};

class ReplyChartPack : public ReplyPack {
public:
    int32_t sid = 0, cid = 0, uid = 0, vid = 0;
    RowList<ChartPackFile> files;
};

class ReplyRankList : public ReplyPack {
public:
    int32_t sid = 0;
    int32_t cid = 0;
    uint8_t type = 0;
    std::string title, artist, cover, version;
    RowList<RankRow> rows;
    // Kept apart from rows and may be null.
    std::unique_ptr<RankRow> own;
    int32_t online = 0;
};

class ReplySongList : public ReplyPack {
public:
    RowList<SongRow> rows;
};

class ReplyChartList : public ReplyPack {
public:
    RowList<ChartRow> rows;
};

class ReplyDonate : public ReplyPack {
public:
    int32_t gold = 0;
};

class ReplyQuest : public ReplyPack {
public:
    RowList<QuestItem> items;
};

class ReplyQuestTask : public ReplyPack {
public:
    int32_t id = 0;
    int32_t ptid = 0;
    uint8_t status = 0;
};

class ReplyProfileDetail : public ReplyPack {
public:
    int32_t id = 0;
    std::string name;
    int32_t gold = 0;
    uint8_t gen = 0;
    uint8_t group = 0;
    int32_t cout = 0;
    uint8_t fri = 0;
    RowList<ProfileRecordRow> records;
    RowList<ProfileAchievement> achievements;
    RowList<ProfilePuzzle> puzzles;
};

class ReplySongChart : public ReplyPack {
public:
    int32_t sid = 0, cid = 0, uid = 0, type = 0;
    std::string title;
};

class ReplyChartSign : public ReplyPack {
public:
    // Two separate string lists; nothing here ties their lengths together.
    std::vector<std::string> policies;
    std::vector<std::string> signatures;
};

class ReplyErr : public ReplyPack {
public:
    std::string error;
};

class ReplyLogin : public ReplyPack {
public:
    int32_t uid = 0;
    std::string key, name, avatar;
};

class ReplyChatList : public ReplyPack {
public:
    int32_t target = 0;
    RowList<ChatLine> rows;
};

class ReplySkinList : public ReplyPack {
public:
    RowList<SkinItem> rows;
};

// The typed reply of a request type from the reply's "data" member; null when
// the type builds none or "data" has the wrong shape.
ReplyPack* buildReplyFor(int32_t type, const rapidjson::Value& data);
