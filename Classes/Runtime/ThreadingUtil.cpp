/*
 * Runs tasks on worker threads, one per queue id, each created by the first post to that id and
 * each draining its own TaskQueue. Each worker reads an atomic command before popping its next
 * task, so pause, resume and stop take effect only between tasks. Empty tasks serve as wake-ups
 * for a worker blocked in pop and are skipped when popped. shutdown detaches the worker map, stops
 * and joins every thread, and then accepts posts again.
 */
#include "ThreadingUtil.h"

#include "InstanceSlot.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr int kBadInput = -6;
constexpr int kUnreadable = -2;

}  // namespace

bool ThreadingUtil::TaskQueue::push(Task task, bool front) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A closed queue refuses the task without posting the semaphore, so the semaphore count
        // rises only with queued entries.
        if (_closed) return false;
        if (front)
            _tasks.push_front(std::move(task));
        else
            _tasks.push_back(std::move(task));
    }
    _semaphore.post();
    return true;
}

bool ThreadingUtil::TaskQueue::pushBack(Task task) { return push(std::move(task), false); }

bool ThreadingUtil::TaskQueue::pushFront(Task task) { return push(std::move(task), true); }

ThreadingUtil::Task ThreadingUtil::TaskQueue::pop() {
    _semaphore.wait();
    std::lock_guard<std::mutex> lock(_mutex);
    if (_tasks.empty()) return {};
    Task task = std::move(_tasks.front());
    _tasks.pop_front();
    return task;
}

size_t ThreadingUtil::TaskQueue::size() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size();
}

void ThreadingUtil::TaskQueue::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    _closed = true;
}

void ThreadingUtil::TaskQueue::reopen() {
    std::lock_guard<std::mutex> lock(_mutex);
    _closed = false;
}

ThreadingUtil* ThreadingUtil::getInstance() { return InstanceSlot<ThreadingUtil>::get(); }

void ThreadingUtil::destroyInstance() { InstanceSlot<ThreadingUtil>::release(); }

ThreadingUtil::ThreadingUtil() = default;

ThreadingUtil::~ThreadingUtil() { shutdown(); }

bool ThreadingUtil::startThread(std::thread& thread, std::function<void()> loop) {
    try {
        // std::thread reports a failure to start by throwing std::system_error, which becomes
        // false here.
        thread = std::thread(std::move(loop));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void ThreadingUtil::workerLoop(Worker& worker) {
    bool stopping = false;
    for (;;) {
        int command = worker.command.load();
        // A parked worker sleeps on pauseSemaphore; after each post it re-reads the command, so
        // both resume and stop release it.
        if (command == kPause) {
            worker.state = kPaused;
            worker.pauseSemaphore.wait();
            continue;
        }
        if (command == kResume) {
            worker.state = kRunning;
            // Clearing the command lets the next pass pop tasks normally instead of re-entering
            // this branch.
            worker.command = kNone;
        } else if (command == kStop) {
            // The first stop pass closes the queue so that new posts are refused; later passes pop
            // one task each until the queue is empty, then leave the loop.
            if (!stopping) {
                stopping = true;
                worker.state = kStopping;
                worker.queue.close();
            }
            if (worker.queue.size() == 0) break;
        }
        Task task = worker.queue.pop();
        // Empty wake-up tasks pushed by pause and shutdown are dropped here.
        if (task) task.function(task.data);
    }
    worker.state = kExited;
}

int ThreadingUtil::post(TaskFunction task, void* data, int queueId, bool toFront) {
    // The lock covers the push as well, so a shutdown never frees a worker
    // that a post is still using.
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_accepting) return kRefused;
    auto it = _workers.find(queueId);
    if (it == _workers.end()) {
        // Only ids 0 to kQueueCount−1 get a new worker; a worker that already exists is reused.
        if (queueId < 0 || queueId >= kQueueCount) return kNoWorker;
        auto worker = std::make_unique<Worker>();
        Worker* raw = worker.get();
        // The lambda holds a raw pointer; the Worker stays owned by _workers, or by shutdown's
        // local map until its thread is joined. If the thread fails to start, the Worker is freed
        // on return.
        if (!startThread(worker->thread, [raw] { workerLoop(*raw); })) return kNoWorker;
        it = _workers.emplace(queueId, std::move(worker)).first;
    }
    Task entry{std::move(task), data};
    bool queued =
        toFront ? it->second->queue.pushFront(std::move(entry)) : it->second->queue.pushBack(std::move(entry));
    return queued ? 0 : kRefused;
}

ThreadingUtil::Worker* ThreadingUtil::findWorker(int queueId) {
    auto it = _workers.find(queueId);
    return it == _workers.end() ? nullptr : it->second.get();
}

bool ThreadingUtil::pause(int queueId) {
    std::lock_guard<std::mutex> lock(_mutex);
    Worker* worker = findWorker(queueId);
    if (!worker) return false;
    // Only a running worker receives the request; for a paused or stopping worker the call just
    // returns true.
    if (worker->state == kRunning) {
        worker->command = kPause;
        // Wakes a worker that waits for tasks, so that it parks.
        worker->queue.pushBack({});
    }
    return true;
}

bool ThreadingUtil::resume(int queueId) {
    std::lock_guard<std::mutex> lock(_mutex);
    Worker* worker = findWorker(queueId);
    if (!worker) return false;
    // Checking the command as well catches a pause the worker has not yet reached and replaces it
    // with kResume.
    if (worker->state == kPaused || worker->command == kPause) {
        worker->command = kResume;
        worker->pauseSemaphore.post();
    }
    return true;
}

void ThreadingUtil::shutdown() {
    std::map<int, std::unique_ptr<Worker>> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _accepting = false;
        // Swapping the map out under the lock lets the joins below run without _mutex held, while
        // the cleared _accepting makes posts refuse in the meantime.
        workers.swap(_workers);
    }
    for (auto& [id, worker] : workers) {
        // Each worker is woken both ways: through pauseSemaphore if it is parked, and through an
        // empty task if it is blocked in pop.
        worker->command = kStop;
        worker->pauseSemaphore.post();
        worker->queue.pushBack({});
    }
    for (auto& [id, worker] : workers)
        if (worker->thread.joinable()) worker->thread.join();
    workers.clear();
    std::lock_guard<std::mutex> lock(_mutex);
    // Posting is enabled again only after every old thread has exited; later posts start new
    // workers.
    _accepting = true;
}

bool ThreadingUtil::isAccepting() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _accepting;
}

int ThreadingUtil::writeBufferAsync(const void* data, size_t length, const std::string& path, std::ios::openmode mode) {
    if (!data || length == 0 || path.empty()) return kBadInput;
    const char* bytes = static_cast<const char*>(data);
    auto* job = new WriteJob{std::vector<char>(bytes, bytes + length), path, mode};
    // If the post succeeds, writeFileTask takes over the job; otherwise the job is deleted here.
    int result = post(writeFileTask, job, kFileQueue);
    if (result != 0) delete job;
    return result;
}

void ThreadingUtil::writeFileTask(void* data) {
    std::unique_ptr<WriteJob> job(static_cast<WriteJob*>(data));
    std::ofstream out(job->path, job->mode | std::ios::out | std::ios::binary);
    if (out) out.write(job->bytes.data(), static_cast<std::streamsize>(job->bytes.size()));
}

int ThreadingUtil::writeStringAsync(const char* text, const std::string& path, std::ios::openmode mode) {
    if (!text) return kBadInput;
    return writeBufferAsync(text, strlen(text), path, mode);
}

int ThreadingUtil::writeStreamAsync(std::istream& stream, const std::string& path, std::ios::openmode mode) {
    if (!stream.good()) return kUnreadable;
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) return kUnreadable;
    // An empty stream reaches writeBufferAsync with length 0 and gets -6.
    return writeBufferAsync(bytes.data(), bytes.size(), path, mode);
}
