#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

template<class T> class InstanceSlot;

class JsonNode;
class JsonWriter;

// The player's own result of one play.
struct LocalScore {
    uint8_t mode = 0;
    uint32_t mod = 0;
    uint8_t rank = 0;
    uint8_t level = 0;
    uint32_t score = 0;
    uint32_t combo = 0;
    uint32_t best = 0;
    uint32_t cool = 0;
    uint32_t good = 0;
    uint32_t miss = 0;
    float acc = 0.0f;
    uint32_t time = 0;
    uint32_t ol = 0;

    // Null unless the value is an object, an array or null.
    static std::unique_ptr<LocalScore> fromJson(const JsonNode& node);
    // Writes the thirteen members into an object the caller opened.
    void toJson(JsonWriter& writer) const;
};

// Best record, top-ten list and per-score records of each chart (by hash) and
// play mode, kept in the score store. Main thread only.
class LocalScoreManager {
public:
    static LocalScoreManager* getInstance();
    static void destroyInstance();

    // Owned by the store's cache: valid until the next getBest, addScore or clear.
    const LocalScore* getBest(const std::string& hash, int mode);
    std::vector<std::unique_ptr<LocalScore>> getLocalList(const std::string& hash, int mode);
    void addScore(const std::string& hash, int mode, const LocalScore& record);
    void clear(const std::string& hash, int mode);
    void uncache(const std::string& hash, int mode);

private:
    friend class InstanceSlot<LocalScoreManager>;
    LocalScoreManager() = default;

    std::map<std::string, std::unique_ptr<LocalScore>> _cache;
};
