/*
 * Keeps each chart's local results in the score store under three kinds of key built from the
 * chart hash and mode. These are the best record, a JSON array of up to ten scores, and one record
 * per listed score. addScore updates the list, the records and the best entry together, then drops
 * the cached best. getBest reads through a small map cache that also remembers missing entries.
 * Every method returns early when the score store is unavailable.
 */
#include "LocalScoreManager.h"

#include "DBManager.h"
#include "InstanceSlot.h"
#include "JsonNode.h"
#include "JsonWriter.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Once the cache holds this many entries, getBest evicts one before it adds a parsed record.
constexpr size_t kCacheLimit = 21;

// Keys are cut to 49 bytes, as they always were.
std::string bestKey(const std::string& hash, int mode) {
    char key[50] = {};
    std::snprintf(key, sizeof key, "%s_%d", hash.c_str(), mode);
    return key;
}

std::string listKey(const std::string& hash, int mode) {
    char key[50] = {};
    std::snprintf(key, sizeof key, "%s_%d_local", hash.c_str(), mode);
    return key;
}

std::string recordKey(const std::string& hash, int mode, int score) {
    char key[50] = {};
    std::snprintf(key, sizeof key, "%s_%d_%d", hash.c_str(), mode, score);
    return key;
}

UnqDB* scoreStore() { return DBManager::getInstance()->getStore(DBManager::Score); }

// A missing or unparsable list reads as empty. Entries are read as unsigned values and narrowed to
// int.
std::vector<int> readList(UnqDB* store, const std::string& key) {
    std::vector<int> scores;
    std::string text = store->fetch(key);
    JsonNode list;
    if (text.empty() || !list.parse(text)) return scores;
    for (int i = 0; i < list.size(); ++i) scores.push_back(static_cast<int>(list.at(i).getUint()));
    return scores;
}

}  // namespace

std::unique_ptr<LocalScore> LocalScore::fromJson(const JsonNode& node) {
    if (!node.isContainer()) return nullptr;
    auto s = std::make_unique<LocalScore>();
    s->mode = static_cast<uint8_t>(node["mode"].getInt());
    s->mod = node["mod"].getUint();
    s->rank = static_cast<uint8_t>(node["rank"].getInt());
    s->level = static_cast<uint8_t>(node["level"].getInt());
    s->score = node["score"].getUint();
    s->combo = node["combo"].getUint();
    s->time = node["time"].getUint();
    s->acc = static_cast<float>(node["acc"].getDouble());
    s->ol = static_cast<uint32_t>(node["ol"].getInt());
    s->best = node["best"].getUint();
    s->cool = node["cool"].getUint();
    s->good = node["good"].getUint();
    s->miss = node["miss"].getUint();
    return s;
}

void LocalScore::toJson(JsonWriter& w) const {
    w.writeInt("mode", mode);
    w.writeUint("mod", mod);
    w.writeInt("rank", rank);
    w.writeInt("level", level);
    w.writeUint("score", score);
    w.writeUint("combo", combo);
    w.writeUint("time", time);
    w.writeDouble("acc", acc);
    w.writeInt("ol", static_cast<int>(ol));
    w.writeUint("best", best);
    w.writeUint("cool", cool);
    w.writeUint("good", good);
    w.writeUint("miss", miss);
}

LocalScoreManager* LocalScoreManager::getInstance() { return InstanceSlot<LocalScoreManager>::get(); }

void LocalScoreManager::destroyInstance() { InstanceSlot<LocalScoreManager>::release(); }

const LocalScore* LocalScoreManager::getBest(const std::string& hash, int mode) {
    UnqDB* store = scoreStore();
    if (!store) return nullptr;
    std::string key = bestKey(hash, mode);
    auto cached = _cache.find(key);
    if (cached != _cache.end()) return cached->second.get();
    std::string text = store->fetch(key);
    if (text.empty()) {
        // A missing record is cached as null, so later calls for the same key skip the store.
        _cache[key] = nullptr;
        return nullptr;
    }
    JsonNode node;
    node.parse(text);
    std::unique_ptr<LocalScore> record = LocalScore::fromJson(node);
    // Eviction removes the map's first key in string order. The limit is checked only here, not
    // when a null entry is cached.
    if (_cache.size() >= kCacheLimit) _cache.erase(_cache.begin());
    LocalScore* result = record.get();
    _cache[key] = std::move(record);
    return result;
}

std::vector<std::unique_ptr<LocalScore>> LocalScoreManager::getLocalList(const std::string& hash, int mode) {
    std::vector<std::unique_ptr<LocalScore>> result;
    UnqDB* store = scoreStore();
    if (!store) return result;
    for (int score : readList(store, listKey(hash, mode))) {
        std::string text = store->fetch(recordKey(hash, mode, score));
        if (text.empty()) continue;
        JsonNode node;
        node.parse(text);
        if (auto record = LocalScore::fromJson(node)) result.push_back(std::move(record));
    }
    return result;
}

void LocalScoreManager::addScore(const std::string& hash, int mode, const LocalScore& record) {
    UnqDB* store = scoreStore();
    if (!store) return;
    auto score = static_cast<int>(record.score);
    std::vector<int> scores = readList(store, listKey(hash, mode));
    scores.insert(scores.begin(), score);
    std::sort(scores.begin(), scores.end(), std::greater<int>());
    // At most ten scores are kept, so an eleventh entry means the lowest one is dropped. For
    // example, with ten listed scores down to 500 and a new 300, the 300 sorts last and is
    // dropped.
    bool dropped = scores.size() >= 11;
    int droppedScore = dropped ? scores.back() : 0;
    if (dropped) scores.pop_back();

    JsonWriter list;
    list.startArray(nullptr);
    for (int s : scores) list.writeInt(nullptr, s);
    list.endArray();
    store->store(listKey(hash, mode), list.getString(), 0);

    // A record is kept only while some list entry still leads to it.
    auto listed = [&](int s) { return std::find(scores.begin(), scores.end(), s) != scores.end(); };
    // Equal scores share one record key, so a dropped score's record stays if another list entry
    // has the same score.
    if (dropped && !listed(droppedScore)) store->remove(recordKey(hash, mode, droppedScore));
    // A new score that fell off the list is never written; in the example above, the 300 stops
    // here.
    if (!listed(score)) return;

    JsonWriter object;
    object.startObject(nullptr);
    record.toJson(object);
    object.endObject();
    store->store(recordKey(hash, mode, score), object.getString(), 0);
    // The best entry is replaced when the new score heads the list, including a tie with the old
    // best. The cache entry is dropped so that getBest fetches it again.
    if (score == scores.front()) {
        store->store(bestKey(hash, mode), object.getString(), 0);
        _cache.erase(bestKey(hash, mode));
    }
}

void LocalScoreManager::clear(const std::string& hash, int mode) {
    UnqDB* store = scoreStore();
    if (!store) return;
    store->remove(bestKey(hash, mode));
    std::string key = listKey(hash, mode);
    std::vector<int> scores = readList(store, key);
    // Records are removed only when a list exists. They are found through the list that was read
    // before it is removed.
    if (!store->fetch(key).empty()) {
        store->remove(key);
        for (int score : scores) store->remove(recordKey(hash, mode, score));
    }
    _cache.erase(bestKey(hash, mode));
}

void LocalScoreManager::uncache(const std::string& hash, int mode) { _cache.erase(bestKey(hash, mode)); }
