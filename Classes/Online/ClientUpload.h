#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Files sent as multipart forms, one upload at a time on task queue 3.
// Callbacks run on the main thread with 0 success, -1 a transport failure,
// the HTTP status when it is not 200, -4 cancelled, -5 the file is gone.
class ClientUpload {
public:
    static constexpr int kSucceeded = 0;
    static constexpr int kTransportFailed = -1;
    static constexpr int kCancelled = -4;
    static constexpr int kFileMissing = -5;
    static constexpr int kUploadQueue = 3;

    struct FileInfo {
        using Callback = std::function<void(int code, FileInfo* info)>;
        std::string url;
        std::string path;
        std::map<std::string, std::string> fields;
        uint8_t maxAttempts = 3;
        Callback callback;
        int64_t value = 0;
        void* owner = nullptr;
        uint8_t attempts = 0;
        bool running = false;
        int32_t status = 0;
    };

    static ClientUpload* getInstance();
    // Queued tasks get -4; a running transfer is aborted and its task freed when it returns.
    static void destroyInstance();

    // Takes ownership of the task.
    void addTask(FileInfo* task);
    void cancelByOwner(void* owner);
    // Main thread: finishes what is done and starts the next upload.
    void checkQueue();
    size_t queuedCount();

private:
    using TaskPtr = std::shared_ptr<FileInfo>;
    ClientUpload() = default;
    ~ClientUpload();
    static void runUpload(const TaskPtr& task, unsigned generation);

    std::mutex _mutex;
    std::deque<TaskPtr> _queue;
    int _running = 0;
    unsigned _generation = 0;
};
