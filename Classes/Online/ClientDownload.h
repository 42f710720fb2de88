#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace cocos2d::network {
class HttpClient;
class HttpResponse;
}

// The file download queue: at most two transfers at once, each task tried up
// to its attempt limit. A transfer writes to the target path + ".part" and
// renames it to the target only once the whole file has arrived, so a file
// at the target path is always complete. Callbacks report 0 success, -1 a
// transport failure or a final status below 400 other than 200, -2 the file
// could not be reopened, -3 a status of 400 or more or a failed size check,
// -4 cancelled.
class ClientDownload {
public:
    static constexpr int kMaxRunning = 2;
    static constexpr int kSucceeded = 0;
    static constexpr int kTransportFailed = -1;
    static constexpr int kReopenFailed = -2;
    static constexpr int kHttpError = -3;
    static constexpr int kCancelled = -4;

    struct FileInfo {
        using Callback = std::function<void(int code, FileInfo* info)>;
        std::string url;
        std::string path;
        uint8_t maxAttempts = 3;
        Callback callback;
        void* userData = nullptr;
        bool toFront = false;
        uint8_t attempts = 0;
        void* owner = nullptr;
        bool running = false;
        int32_t status = 0;
        int32_t id = 0;
        float percent = 0;
    };

    static ClientDownload* getInstance();
    // Every queued task gets its callback with -4, then is freed.
    static void destroyInstance();
    static std::string partialPath(const std::string& path) { return path + ".part"; }

    // Takes ownership of the task. Any thread.
    void addTask(const std::string& url, void* owner, FileInfo* task);
    void cancelByOwner(void* owner);
    void cancelByUrl(const std::string& url);
    size_t queuedCount();
    int runningCount();

private:
    ClientDownload() = default;
    ~ClientDownload();
    void pump();
    void onResponse(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);
    template<class Predicate> void cancelIf(Predicate predicate);
    static void finish(std::vector<FileInfo*>& finished);

    std::mutex _mutex;
    std::deque<FileInfo*> _queue;
    int _running = 0;
    int32_t _nextId = 1;
    unsigned _generation = 0;
};
