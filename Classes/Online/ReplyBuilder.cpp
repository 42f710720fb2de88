// Turns the parsed reply document into the typed reply of its request.
#include "AccountInfo.h"
#include "ApiReplies.h"
#include "ClientTcp.h"
#include "GlobalConfigBase.h"
#include "JsonFields.h"
#include "ServerNotice.h"
#include "ViretaClientHttp.h"

using namespace JsonFields;
using rapidjson::Value;

namespace {

// Looks up the array under `key`; when it is absent or not an array, `rows` is left as it was.
// Each element gets a fresh default-built Row, is handed to `read` whatever its JSON type, and is
// appended in the array's order.
template<class Row, class Read> void readRows(const Value& object, const char* key, RowList<Row>& rows, Read read) {
    const Value* list = member(object, key);
    if (!list || !list->IsArray()) return;
    for (const auto& item : list->GetArray()) {
        auto row = std::make_unique<Row>();
        read(item, *row);
        rows.push_back(std::move(row));
    }
}

void readReview(const Value& data, ReplyChartReview& review) {
    review.like = readFlag(data, "like");
    review.dislike = readFlag(data, "dislike");
    review.donated = readInt(data, "donate");
}

// Returns a new object owned by the caller: the profile case hands it back as the reply itself,
// while the pull case moves it into the main pack's `profile` holder.
ReplyProfile* readProfile(const Value& object) {
    auto* profile = new ReplyProfile();
    profile->gold = readInt(object, "gold");
    profile->level = readUint8(object, "level");
    profile->exp = readInt(object, "exp");
    profile->playCount = readInt(object, "playcount");
    profile->rank = readInt(object, "rank");
    return profile;
}

void readRankRow(const Value& item, RankRow& row) {
    row.uid = readInt(item, "user__id");
    row.name = readText(item, "user__username");
    row.score = readInt(item, "score");
    row.combo = readInt(item, "combo");
    row.fullCombo = readFlag(item, "fc");
    row.accuracy = readFloat(item, "acc");
    row.judge = readUint8(item, "judge");
    row.rank = readUint8(item, "rank");
    row.mods = readInt(item, "mod");
}

void readSongRow(const Value& item, SongRow& row) {
    row.title = readText(item, "title");
    row.artist = readText(item, "artist");
    row.cover = readText(item, "cover");
    row.audio = readText(item, "audio");
    row.id = readInt(item, "id");
    row.length = readInt(item, "length");
    row.bpm = readFloat(item, "bpm");
    row.uptime = readInt(item, "uptime");
    row.mode = readUint8(item, "mode");
    row.stable = readFlag(item, "st");
}

void readChartRow(const Value& item, ChartRow& row) {
    row.version = readText(item, "version");
    row.creator = readText(item, "creator");
    row.mode = readUint8(item, "mode");
    row.cid = readInt(item, "cid");
    row.uid = readInt(item, "uid");
    row.length = readInt(item, "length");
    row.time = readInt(item, "time");
    row.size = readInt(item, "size");
    row.playCount = readInt(item, "pc");
    row.type = readUint8(item, "type");
}

// Fills one quest from one object and splits a reward that the server sent inside the requirement
// text.
void readQuestItem(const Value& item, QuestItem& row) {
    static const std::string kSeparator = ", Reward:";
    row.name = readText(item, "name");
    row.requirement = readText(item, "require");
    row.award = readText(item, "award");
    row.id = readInt(item, "id");
    row.parentId = readInt(item, "ptid");
    // A quest with no "period" key counts as period 1.
    row.period = member(item, "period") ? readUint8(item, "period") : 1;
    row.status = readUint8(item, "status");
    row.percent = readUint8(item, "percent");
    // The split happens only when "award" came empty and the separator occurs. For example, "Clear
    // 3 charts, Reward: 50 gold" becomes requirement "Clear 3 charts" and award " 50 gold",
    // keeping the space that follows the colon.
    size_t at = row.requirement.find(kSeparator);
    if (row.award.empty() && row.requirement.size() >= 9 && at != std::string::npos) {
        row.award = row.requirement.substr(at + kSeparator.size());
        row.requirement.erase(at);
    }
}

// Each puzzle entry must be a two-element array of an int id and a string; an entry of any other
// shape is skipped without stopping the loop.
void readPuzzles(const Value& data, RowList<ProfilePuzzle>& puzzles) {
    const Value* list = member(data, "puzz");
    if (!list || !list->IsArray()) return;
    for (const auto& item : list->GetArray()) {
        if (!item.IsArray() || item.Size() < 2 || !item[0].IsInt() || !item[1].IsString()) continue;
        std::string text = item[1].GetString();
        auto puzzle = std::make_unique<ProfilePuzzle>();
        puzzle->id = item[0].GetInt();
        // The text "2" is taken as the whole puzzle: a count of 16 with `pieces` set to -2 rather
        // than to a bit mask.
        if (text == "2") {
            puzzle->pieces = -2;
            puzzle->count = 16;
        } else if (text.size() == 16) {
            for (int j = 0; j < 16; ++j) {
                if (text[j] == '1') {
                    puzzle->pieces |= 1 << j;
                    puzzle->count++;
                }
            }
        } else {
            // Texts of any other length are dropped, and the puzzle built for them is freed here.
            continue;
        }
        puzzles.push_back(std::move(puzzle));
    }
}

}  // namespace

// Returns a newly allocated reply that the caller owns, or nullptr when the type is unknown or the
// data lacks the shape that type needs. `buildReply` stores the result in `request->reply`.
ReplyPack* buildReplyFor(int32_t type, const Value& data) {
    switch (type) {
        case kApiSubmitScore: {
            if (!data.IsObject()) return nullptr;
            auto* reply = new ReplyScoreSubmit();
            reply->rank = readInt(data, "rank");
            reply->score = readInt(data, "score");
            reply->cid = readInt(data, "cid");
            reply->isNew = readFlag(data, "isNew");
            readReview(data, reply->review);
            return reply;
        }
        case kApiProfile: {
            const Value* profile = member(data, "profile");
            return profile && profile->IsObject() ? readProfile(*profile) : nullptr;
        }
        case kApiPull: {
            if (!data.IsObject()) return nullptr;
            auto* reply = new ReplyMainPack();
            readRows(data, "msg", reply->messages, [](const Value& item, MainPackMessage& row) {
                row.text = readText(item, "msg");
                row.picture = readText(item, "pic");
                row.link = absoluteLink(readText(item, "url"));
                row.type = readUint8(item, "type");
                row.time = readInt(item, "time");
            });
            const Value* profile = member(data, "profile");
            if (profile && profile->IsObject()) reply->profile.reset(readProfile(*profile));
            return reply;
        }
        case kApiChartDownload: {
            if (!data.IsObject()) return nullptr;
            auto* reply = new ReplyChartPack();
            // The chart pack's ids are read with `readKeyPathInt`, unlike the `readInt` calls of
            // the neighbouring cases; the file list under "list" fills `files` in order.
            reply->sid = readKeyPathInt(data, "sid");
            reply->cid = readKeyPathInt(data, "cid");
            reply->uid = readKeyPathInt(data, "uid");
            reply->vid = readKeyPathInt(data, "vid");
            readRows(data, "list", reply->files, [](const Value& item, ChartPackFile& row) {
                row.name = readText(item, "name");
                row.hash = readText(item, "hash");
                row.file = readText(item, "file");
            });
            return reply;
        }
        case kApiRankList: {
            const Value* list = member(data, "list");
            // A rank list needs both an object and a "list" array; without either, no reply is
            // made at all.
            if (!data.IsObject() || !list || !list->IsArray()) return nullptr;
            auto* reply = new ReplyRankList();
            reply->sid = readInt(data, "sid");
            reply->cid = readInt(data, "cid");
            reply->type = readUint8(data, "type");
            reply->title = readText(data, "title");
            reply->artist = readText(data, "artist");
            reply->cover = readText(data, "cover");
            reply->version = readText(data, "version");
            readRows(data, "list", reply->rows, readRankRow);
            const Value* own = member(data, "my");
            if (own && own->IsObject()) {
                reply->own = std::make_unique<RankRow>();
                // The player's own row takes a fixed name, and its uid and full-combo flag are not
                // read, so they keep their defaults.
                reply->own->name = "Player";
                reply->own->score = readInt(*own, "score");
                reply->own->combo = readInt(*own, "combo");
                reply->own->accuracy = readFloat(*own, "acc");
                reply->own->judge = readUint8(*own, "judge");
                reply->own->rank = readUint8(*own, "rank");
                reply->own->mods = readInt(*own, "mod");
                // The online figure comes from inside "my", so it keeps its default whenever "my"
                // is missing or not an object.
                reply->online = readInt(*own, "online");
            }
            return reply;
        }
        case kApiSongList: {
            // Song and chart lists expect the data itself to be the array; unlike quests, their
            // items are passed to the row readers without an object check.
            if (!data.IsArray()) return nullptr;
            auto* reply = new ReplySongList();
            for (const auto& item : data.GetArray()) {
                auto row = std::make_unique<SongRow>();
                readSongRow(item, *row);
                reply->rows.push_back(std::move(row));
            }
            return reply;
        }
        case kApiChartList: {
            if (!data.IsArray()) return nullptr;
            auto* reply = new ReplyChartList();
            for (const auto& item : data.GetArray()) {
                auto row = std::make_unique<ChartRow>();
                readChartRow(item, *row);
                reply->rows.push_back(std::move(row));
            }
            return reply;
        }
        // The donate reply is built for any data, including the null value `buildReply` uses when
        // "data" is absent; the quest task case below behaves the same way.
        case kApiDonate: {
            auto* reply = new ReplyDonate();
            reply->gold = readKeyPathInt(data, "gold");
            return reply;
        }
        case kApiQuestList: {
            if (!data.IsArray()) return nullptr;
            auto* reply = new ReplyQuest();
            for (const auto& item : data.GetArray()) {
                // A server's list may hold anything: only objects are quests.
                if (!item.IsObject()) continue;
                auto row = std::make_unique<QuestItem>();
                readQuestItem(item, *row);
                reply->items.push_back(std::move(row));
            }
            return reply;
        }
        case kApiQuestTask: {
            auto* reply = new ReplyQuestTask();
            reply->id = readKeyPathInt(data, "id");
            reply->ptid = readKeyPathInt(data, "ptid");
            const Value* status = member(data, "status");
            // The status is used only when it is an int, and is 0 otherwise. The cast keeps the
            // low eight bits, so 300 would become 44.
            reply->status = static_cast<uint8_t>(status && status->IsInt() ? status->GetInt() : 0);
            return reply;
        }
        case kApiProfileDetail: {
            const Value* meta = member(data, "meta");
            // Profile details need both an object and a "meta" object, from which the scalar
            // fields are read. Records, achievements and puzzles come from the outer object.
            if (!data.IsObject() || !meta || !meta->IsObject()) return nullptr;
            auto* reply = new ReplyProfileDetail();
            reply->id = readInt(*meta, "id");
            reply->name = readText(*meta, "name");
            reply->gold = readInt(*meta, "gold");
            reply->gen = readUint8(*meta, "gen");
            reply->group = readUint8(*meta, "group");
            reply->cout = readInt(*meta, "cout");
            reply->fri = readUint8(*meta, "fri");
            readRows(data, "record", reply->records, [](const Value& item, ProfileRecordRow& row) {
                row.accuracy = readFloat(item, "acc");
                row.rank = readInt(item, "rank");
                row.exp = readInt(item, "exp");
                row.playCount = readInt(item, "pc");
                row.platform = readUint8(item, "plat");
                row.mode = readUint8(item, "mode");
                row.combo = readInt(item, "combo");
            });
            readRows(data, "achi", reply->achievements, [](const Value& item, ProfileAchievement& row) {
                row.id = readInt(item, "id");
                row.name = readText(item, "name");
                row.description = readText(item, "desc");
                row.picture = readText(item, "pic");
            });
            readPuzzles(data, reply->puzzles);
            return reply;
        }
        // These three request types share one reply shape holding ids, a type and a title.
        case kApiQuerySong:
        case kApiQueryChart:
        case kApiCreateEditor: {
            if (!data.IsObject()) return nullptr;
            auto* reply = new ReplySongChart();
            reply->sid = readInt(data, "sid");
            reply->cid = readInt(data, "cid");
            reply->uid = readInt(data, "uid");
            reply->type = readInt(data, "type");
            reply->title = readText(data, "title");
            return reply;
        }
        case kApiUploadSign: {
            if (!data.IsObject()) return nullptr;
            auto* reply = new ReplyChartSign();
            const Value* list = member(data, "list");
            if (list && list->IsArray()) {
                // The list alternates policy and signature, so they are read in pairs and an odd
                // trailing element is ignored. Five elements give pairs at indexes 0 and 2, and
                // element 4 is dropped. A non-string entry becomes an empty string, so both
                // vectors always grow together.
                for (rapidjson::SizeType i = 0; i + 1 < list->Size(); i += 2) {
                    const Value& policy = (*list)[i];
                    const Value& signature = (*list)[i + 1];
                    reply->policies.push_back(policy.IsString() ? policy.GetString() : "");
                    reply->signatures.push_back(signature.IsString() ? signature.GetString() : "");
                }
            }
            return reply;
        }
        // The confirm reply exists only when "err" holds a string; any other answer yields
        // nullptr.
        case kApiUploadConfirm: {
            const Value* error = member(data, "err");
            if (!error || !error->IsString()) return nullptr;
            auto* reply = new ReplyErr();
            reply->error = error->GetString();
            return reply;
        }
        case kApiChartLike: {
            if (!data.IsObject()) return nullptr;
            auto* reply = new ReplyChartReview();
            readReview(data, *reply);
            return reply;
        }
        // Login, session check and config requests never get here from `buildReply`, which handles
        // them first and returns.
        default: return nullptr;
    }
}

// Stores the session key and user id and marks the client online. It then writes the token, name
// and avatar into the global config, mirrors them into the account, and hands the TCP client its
// server and credentials from the same reply.
void ViretaClientHttp::applyLogin(const Value& data) {
    _sessionKey = readText(data, "key");
    int32_t uid = readKeyPathInt(data, "uid");
    _userId = std::to_string(uid);
    _state = kOnline;
    AccountInfo* account = AccountInfo::getInstance();
    {
        // The config's token, name, id and avatar and the account's copies of name and avatar are
        // all written while `configMutex` is held. The account uid is set after the lock is
        // released.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->setToken(_sessionKey.c_str());
        config->userName = readText(data, "username");
        config->userId = uid;
        config->userAvatar = readText(data, "avatar");
        account->name = config->userName;
        account->avatar = config->userAvatar;
    }
    account->uid = uid;
    ClientTcp::getInstance()->setServer(readText(data, "tcp"));
    ClientTcp::getInstance()->setLoginInfo(uid, _sessionKey);
}

// Refreshes only the user name from the reply, while the avatar, the user id given to TCP and the
// token are taken from the stored config. The account uid, in contrast, comes from the reply's
// "uid".
void ViretaClientHttp::applySessionCheck(const Value& data) {
    AccountInfo* account = AccountInfo::getInstance();
    int32_t userId;
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->userName = readText(data, "username");
        account->name = config->userName;
        account->avatar = config->userAvatar;
        userId = config->userId;
        token = config->getToken();
    }
    account->uid = readInt(data, "uid");
    _state = kOnline;
    ClientTcp::getInstance()->setServer(readText(data, "tcp"));
    ClientTcp::getInstance()->setLoginInfo(userId, token);
}

// Picks the "data" member of the parsed document, or a static null value when it is absent, so
// builders that check shape return nullptr. Login and session check update client state without
// setting a reply, and config parses the whole document. Every other type gets its typed reply,
// and profile-bearing replies are passed on to the account.
void ViretaClientHttp::buildReply(ApiRequest* request) {
    static const Value kNull;
    const Value* found = JsonFields::member(_document, "data");
    const Value& data = found ? *found : kNull;
    switch (request->type) {
        case kApiLogin:
            // A login or check answer that arrives while the state is offline is ignored entirely.
            if (_state != kOffline) applyLogin(data);
            return;
        case kApiCheck:
            if (_state != kOffline) applySessionCheck(data);
            return;
        case kApiConfig: ServerNotice::getInstance()->parse(_document); return;
        default: break;
    }
    request->reply = buildReplyFor(request->type, data);
    if (request->type == kApiProfile) AccountInfo::getInstance()->update(static_cast<ReplyProfile*>(request->reply));
    // The pull reply is only passed to the account when it was built, and its `profile` holder is
    // empty when the pull carried no "profile" object.
    if (request->type == kApiPull && request->reply) {
        AccountInfo::getInstance()->update(static_cast<ReplyMainPack*>(request->reply)->profile.get());
    }
}
