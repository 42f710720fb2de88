#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ApiReplies.h"
#include "Cacheable.h"
#include "ClientDownload.h"

struct ApiRequest;

// One song of the online catalogue with the chart rows cached for it.
struct OnlineSongMeta {
    std::unique_ptr<SongRow> song;
    RowList<ChartRow> charts;
};

// One chart pack being downloaded: per file 0 waiting, 1 transferring,
// 2 transferred, 3 present.
struct DownloadBatch {
    enum FileState : uint8_t { kWaiting = 0, kTransferring = 1, kTransferred = 2, kPresent = 3 };
    uint32_t total = 0;
    uint32_t done = 0;
    std::vector<uint8_t> states;
    std::unique_ptr<ReplyChartPack> pack;
    void reset();
};

struct DownloadToken {
    int32_t songId = 0;
    int32_t chartId = 0;
    int32_t fileIndex = 0;
};

// Values reported through onProgress besides percentages.
enum CatalogueProgress : int {
    kProgressImported = 200,
    // The pack names a file that would land outside the song folders.
    kProgressRefused = -2,
    // Unpacking, merging or the library reload failed.
    kProgressImportFailed = -7,
    // The server did not answer the pack query, or answered it with a failure.
    kProgressQueryFailed = -8,
};

// The client-side model of the server's chart collection: song pages, chart
// rows per song, and chart packs downloaded, unpacked and merged into the
// song library. Reach it through OnlineChartManager, which holds its lock.
class OnlineChartLoaderCore : public Cacheable {
public:
    static constexpr int kAllModes = 6;
    static constexpr int kImportQueue = 0;

    static OnlineChartLoaderCore* getInstance();
    static std::recursive_mutex& catalogueMutex();
    // Program exit and tests: removes the observers and frees everything.
    static void destroyInstance();

    bool onCachePurge() override;
    ~OnlineChartLoaderCore() override;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    void resetQuery();
    // The panes' handlers are dropped when the hub that set them leaves.
    void clearCallbacks();
    void querySongs();
    void queryMoreSongs();
    OnlineSongMeta* getRow(size_t index) const;
    size_t getRowCount() const { return rows.size(); }
    RowList<ChartRow>* getSongCharts(int32_t songId);
    void clearSongCharts(int32_t songId);
    void queryCharts(int32_t songId, bool showAll);
    void download(int32_t songId, int32_t chartId);
    void checkQueue();
    size_t queuedBatches() const { return queue.size(); }
    size_t keptBatches() const { return kept.size(); }

    // A pack file name that stays inside its folder: relative, no "." or ".." parts.
    static bool isSafeName(const std::string& name);
    std::string finalFolder(const ReplyChartPack& pack) const;
    std::string bufferFolder(const ReplyChartPack& pack) const;

    std::string word;
    int32_t mode = kAllModes;
    int32_t listId = 0;
    uint64_t lastQueryHash = 0;
    uint32_t newestStableTime = 0;
    std::function<void(int count)> onListChanged;
    std::function<void(int songId, OnlineSongMeta* song)> onSongInfo;
    std::function<void(int songId, int chartId, int value)> onProgress;

private:
    OnlineChartLoaderCore();
    bool onEvent(int type, ApiRequest* request);
    void onSongRows(ApiRequest* request);
    void onChartRows(ApiRequest* request);
    void onPack(ApiRequest* request);
    void onDownload(int code, ClientDownload::FileInfo* info);
    void importStep();
    // Starts the first waiting file of the batch; false when none waits.
    bool startNextFile(DownloadBatch& batch);
    bool importBatch(DownloadBatch& batch);
    // The batch leaves the queue into `kept`; a negative value is reported.
    void keepFailed(DownloadBatch* batch, int value);
    DownloadBatch* findQueued(int32_t songId, int32_t chartId) const;
    bool isPresent(const ReplyChartPack& pack, const ChartPackFile& file) const;
    std::string songQueryText() const;
    void clearRows();
    // Reports on the main thread, whatever thread asks.
    void reportProgress(int32_t songId, int32_t chartId, int value);
    static void removeBatchFromQueue(std::deque<DownloadBatch*>& queue, DownloadBatch* batch);

    std::vector<OnlineSongMeta*> rows;
    std::map<int32_t, std::unique_ptr<OnlineSongMeta>> songs;
    std::deque<DownloadBatch*> queue;
    std::map<int32_t, DownloadBatch*> kept;
    bool enabled = true;
};

// Holds the catalogue's lock for its lifetime.
class OnlineChartManager {
public:
    OnlineChartManager();
    virtual ~OnlineChartManager();
    OnlineChartManager(const OnlineChartManager&) = delete;
    OnlineChartManager& operator=(const OnlineChartManager&) = delete;
    OnlineChartLoaderCore* get() const { return _core; }
    OnlineChartLoaderCore* operator->() const { return _core; }

private:
    OnlineChartLoaderCore* _core;
};
