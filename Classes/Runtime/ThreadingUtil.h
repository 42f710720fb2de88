#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <ios>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Semaphore.h"

// Four numbered task queues, each served by one worker thread created by the
// first post to its id: 0 general background work (paused during a play),
// 1 unused, 2 file output, 3 uploads. Tasks of one queue run one at a time in
// queue order; queues run in parallel.
class ThreadingUtil {
public:
    using TaskFunction = std::function<void(void*)>;

    // The queues that are in use.
    enum Queue : int {
        kGeneralQueue = 0,
        kFileQueue = 2,
        kUploadQueue = 3,
    };
    static constexpr int kQueueCount = 4;
    static constexpr int kRefused = -5;    // shutting down, or the queue is closed
    static constexpr int kNoWorker = -10;  // no worker exists or could be started

    // A task and its data pointer; the data belongs to the task's own code.
    struct Task {
        TaskFunction function;
        void* data = nullptr;
        explicit operator bool() const { return static_cast<bool>(function); }
    };

    class TaskQueue {
    public:
        virtual ~TaskQueue() = default;
        bool pushBack(Task task);
        bool pushFront(Task task);
        // Waits for a task; gives an empty task when woken with none queued.
        Task pop();
        size_t size();
        void close();
        void reopen();

    private:
        bool push(Task task, bool front);

        std::mutex _mutex;
        std::deque<Task> _tasks;
        bool _closed = false;
        Semaphore _semaphore;
    };

    static ThreadingUtil* getInstance();
    static void destroyInstance();

    ThreadingUtil();
    virtual ~ThreadingUtil();

    // 0 queued; -5 refused; -10 no worker for the id. When the result is not
    // 0 the caller keeps its data.
    int post(TaskFunction task, void* data, int queueId, bool toFront = false);
    // A running worker parks before its next task; false for an id without worker.
    bool pause(int queueId);
    // Releases a paused worker or cancels a pause not yet reached.
    bool resume(int queueId);
    // Every worker runs what is still queued and exits; posts are accepted
    // again afterwards (and create fresh workers).
    void shutdown();
    bool isAccepting();

    // Copies the bytes and writes them to `path` on queue 2. 0, -6 for empty
    // input or path, or the post's result.
    int writeBufferAsync(const void* data, size_t length, const std::string& path, std::ios::openmode mode);
    int writeStringAsync(const char* text, const std::string& path, std::ios::openmode mode);
    // Reads the whole stream first: -2 when it is not good or cannot be read,
    // -6 when it is empty.
    int writeStreamAsync(std::istream& stream, const std::string& path, std::ios::openmode mode);

    // The bytes, the path and the open mode of one asynchronous write.
    struct WriteJob {
        std::vector<char> bytes;
        std::string path;
        std::ios::openmode mode;
    };
    // The task of the asynchronous writers: writes the job's bytes when the
    // file opens (failures are silent) and frees the job.
    static void writeFileTask(void* job);

protected:
    // Starts a worker's thread; false when it cannot be started.
    virtual bool startThread(std::thread& thread, std::function<void()> loop);

private:
    enum State { kRunning = 0, kPaused = 1, kStopping = 2, kExited = 3 };
    enum Command { kNone = 0, kPause = 1, kResume = 2, kStop = 3 };

    struct Worker {
        std::atomic<int> state{kRunning};
        std::atomic<int> command{kNone};
        TaskQueue queue;
        Semaphore pauseSemaphore;
        std::thread thread;
    };

    static void workerLoop(Worker& worker);
    Worker* findWorker(int queueId);

    std::mutex _mutex;
    bool _accepting = true;
    std::map<int, std::unique_ptr<Worker>> _workers;
};
