/*
 * Download queue singleton built on the cocos2d HttpClient. addTask queues a task and pumps only
 * when nothing is running. pump retires finished tasks and starts transfers up to the limit, each
 * writing to a .part file. onResponse records the result, moves or deletes the .part file and
 * pumps again, which retries a failed task until its attempts run out. Queue state is guarded by
 * _mutex, and task callbacks always run with it released.
 */
#include "ClientDownload.h"

#include "HttpClient.h"
#include "Logger.h"
#include "ServerConfig.h"

#include <sys/stat.h>

#include <cstdio>

using cocos2d::network::HttpClient;
using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

namespace {

ClientDownload* s_instance = nullptr;
// Each instance gets a new generation, so responses to a destroyed instance's requests never match
// a later one.
unsigned s_nextGeneration = 1;

bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

ClientDownload* ClientDownload::getInstance() {
    if (!s_instance) {
        s_instance = new ClientDownload();
        s_instance->_generation = s_nextGeneration++;
    }
    return s_instance;
}

void ClientDownload::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ClientDownload::~ClientDownload() {
    // Swapped out under the lock so that callbacks run without it; running tasks are cancelled
    // too, and their responses fail the generation check.
    std::deque<FileInfo*> tasks;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        tasks.swap(_queue);
    }
    for (FileInfo* task : tasks) {
        remove(partialPath(task->path).c_str());
        if (task->callback) task->callback(kCancelled, task);
        delete task;
    }
}

void ClientDownload::addTask(const std::string& url, void* owner, FileInfo* task) {
    bool idle;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        task->url = url;
        task->owner = owner;
        task->id = _nextId++;
        _queue.push_back(task);
        idle = _running == 0;
    }
    // While a transfer runs, the pump after its response picks the new task up instead.
    if (idle) pump();
}

size_t ClientDownload::queuedCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size();
}

int ClientDownload::runningCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _running;
}

void ClientDownload::finish(std::vector<FileInfo*>& finished) {
    for (FileInfo* task : finished) {
        // Status 200 maps to kSucceeded; the negative codes set by onResponse pass through
        // unchanged.
        if (task->callback) task->callback(task->status == 200 ? kSucceeded : task->status, task);
        delete task;
    }
    finished.clear();
}

void ClientDownload::pump() {
    std::vector<FileInfo*> finished;
    std::unique_lock<std::mutex> lock(_mutex);
    for (auto it = _queue.begin(); it != _queue.end();) {
        FileInfo* task = *it;
        bool done = false;
        if (!task->running) {
            // Example: with 3 allowed attempts, a third failure leaves attempts at 3, and the task
            // is retired with its last code.
            if (task->status == 200 || task->attempts >= task->maxAttempts) {
                done = true;
            } else if (fileExists(task->path)) {
                task->status = 200;
                done = true;
            }
        }
        if (done) {
            finished.push_back(task);
            it = _queue.erase(it);
        } else {
            ++it;
        }
    }
    // Released during callbacks so that they can call addTask or cancel without deadlocking on the
    // non-recursive mutex.
    lock.unlock();
    finish(finished);
    lock.lock();
    for (FileInfo* task : _queue) {
        if (_running >= kMaxRunning) break;
        if (task->running) continue;
        std::string partial = partialPath(task->path);
        // If fopen fails, the request is still sent, with no target file.
        FILE* file = fopen(partial.c_str(), "wb");
        task->running = true;
        task->attempts++;
        _running++;
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::DOWNLOAD);
        request->setUrl(task->url);
        request->setHeaders({"Referer: " + ServerConfig::refererUrl()});
        if (file) request->addTargetFile(partial, file);
        request->setTag(task->id);
        // A response outliving this queue (destroyed at exit) finds nothing to update.
        unsigned generation = _generation;
        request->setResponseCallback([generation](HttpClient* client, HttpResponse* response) {
            if (s_instance && s_instance->_generation == generation) {
                s_instance->onResponse(client, response);
            } else {
                response->getHttpRequest()->closeTargetFiles();
                for (auto& entry : response->getHttpRequest()->getTargetFiles()) remove(entry.first.c_str());
            }
        });
        HttpClient::getInstance()->send(request, task->toFront);
        // send holds its own reference to the request, so this drops only the creator's.
        request->release();
    }
}

void ClientDownload::onResponse(HttpClient*, HttpResponse* response) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        int32_t id = response->getHttpRequest()->getTag();
        FileInfo* task = nullptr;
        for (FileInfo* candidate : _queue) {
            // Only a running task can match; a cancelled one has already left the queue.
            if (candidate->running && candidate->id == id) task = candidate;
        }
        if (task) {
            task->running = false;
            int64_t code = response->getResponseCode();
            if (!response->isSucceed()) {
                Logger::getInstance()->error("Downloader", "internal error [%lld] %s, reason:%s",
                                             static_cast<long long>(code), task->url.c_str(),
                                             response->getErrorBuffer().c_str());
            }
            std::string partial = partialPath(task->path);
            if (code < 400) {
                // A failed transfer or a status below 400 other than 200 gives -1; a failed rename
                // gives -2.
                task->status = response->isSucceed() && code == 200 ? 200 : kTransportFailed;
                if (task->status == 200 && rename(partial.c_str(), task->path.c_str()) != 0) {
                    task->status = kReopenFailed;
                }
            } else {
                response->getHttpRequest()->closeTargetFiles();
                task->status = code == HttpClient::kReopenFailed ? kReopenFailed : kHttpError;
            }
            // Any failure deletes the partial file, so a retry starts from an empty one.
            if (task->status != 200) remove(partial.c_str());
        } else {
            // The task was cancelled while its transfer ran: drop what it wrote.
            response->getHttpRequest()->closeTargetFiles();
            for (auto& entry : response->getHttpRequest()->getTargetFiles()) remove(entry.first.c_str());
        }
        // Also decremented for cancelled transfers, since those were counted when started.
        if (_running > 0) _running--;
    }
    // Called unlocked; it retires or restarts this task and fills the freed slot.
    pump();
}

template<class Predicate> void ClientDownload::cancelIf(Predicate predicate) {
    std::vector<FileInfo*> removed;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _queue.begin(); it != _queue.end();) {
            if (predicate(*it)) {
                removed.push_back(*it);
                it = _queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Cancellation callbacks run outside the lock; a running task's later response finds no match
    // and removes its partial file.
    for (FileInfo* task : removed) {
        if (task->callback) task->callback(kCancelled, task);
        delete task;
    }
}

void ClientDownload::cancelByOwner(void* owner) {
    cancelIf([owner](FileInfo* task) { return task->owner == owner; });
}

void ClientDownload::cancelByUrl(const std::string& url) {
    cancelIf([&url](FileInfo* task) { return task->url == url; });
}
