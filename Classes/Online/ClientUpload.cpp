/*
 * Sends queued files one at a time as multipart HTTP forms and reports each outcome on the main
 * thread. addTask takes ownership and starts checkQueue when nothing is running. checkQueue
 * removes finished, cancelled and missing-file tasks, calls their callbacks outside the lock, then
 * posts the first idle task to worker queue 3. runUpload performs the transfer there and posts its
 * status back, and that main-thread step calls checkQueue again, so the queue drains one task per
 * round trip. Tasks are shared pointers, so a transfer keeps its task alive after a cancel, and
 * generation numbers make a transfer of a destroyed instance abort and discard its result.
 */
#include "ClientUpload.h"

#include "HttpClient.h"
#include "Logger.h"
#include "ThreadingUtil.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <atomic>
#include <vector>

namespace {

ClientUpload* s_instance = nullptr;
unsigned s_nextGeneration = 1;
// Atomic because the worker's abort check reads it while the main thread may reset it.
std::atomic<unsigned> s_liveGeneration{0};
// Cached on creation so the worker thread can post results without going through the Director.
cocos2d::Scheduler* s_scheduler = nullptr;

// Seconds for the whole transfer and for the connect phase; headers and body are each capped at 1
// MiB.
constexpr long kTotalTimeout = 30;
constexpr long kConnectTimeout = 20;
constexpr size_t kMaxReply = 1u << 20;

// True for any kind of entry at the path, not only regular files.
bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Used for both headers and body, each into its own string. Returning 0 when the cap would be
// passed makes curl stop the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    if (out->size() + size * count > kMaxReply) return 0;
    out->append(data, size * count);
    return size * count;
}

}  // namespace

ClientUpload* ClientUpload::getInstance() {
    if (!s_instance) {
        s_instance = new ClientUpload();
        s_instance->_generation = s_nextGeneration++;
        s_liveGeneration = s_instance->_generation;
        s_scheduler = cocos2d::Director::getInstance()->getScheduler();
    }
    return s_instance;
}

// Zeroing the live generation makes a running transfer's abort check true and drops its result.
void ClientUpload::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
    s_liveGeneration = 0;
}

// Tasks not already cancelled hear -4 from here; cancelled ones were told when they were
// cancelled.
ClientUpload::~ClientUpload() {
    std::deque<TaskPtr> tasks;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        tasks.swap(_queue);
    }
    for (const TaskPtr& task : tasks) {
        if (task->status != kCancelled && task->callback) task->callback(kCancelled, task.get());
    }
}

// The raw pointer becomes shared here. checkQueue takes the non-recursive mutex itself, so it is
// called only after the lock is released.
void ClientUpload::addTask(FileInfo* task) {
    bool idle;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.emplace_back(task);
        idle = _running == 0;
    }
    if (idle) checkQueue();
}

size_t ClientUpload::queuedCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size();
}

// Tasks already cancelled are skipped, so no callback fires twice. Waiting tasks leave the queue
// at once; a running one stays marked and is removed by checkQueue once its transfer returns.
// Callbacks run outside the lock so they may call back into the queue.
void ClientUpload::cancelByOwner(void* owner) {
    std::vector<TaskPtr> cancelled;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _queue.begin(); it != _queue.end();) {
            if ((*it)->owner != owner || (*it)->status == kCancelled) {
                ++it;
                continue;
            }
            (*it)->status = kCancelled;
            cancelled.push_back(*it);
            // A running task stays until its transfer returns, then leaves silently.
            it = (*it)->running ? it + 1 : _queue.erase(it);
        }
    }
    for (const TaskPtr& task : cancelled) {
        if (task->callback) task->callback(kCancelled, task.get());
    }
}

// A task is finished when its status is 200, reported as 0, or when its attempts are used up,
// reported with its last status: with maxAttempts 3, a third try answered 500 reports 500. A
// failed task with attempts left stays and is retried. Cancelled tasks leave silently.
void ClientUpload::checkQueue() {
    std::vector<TaskPtr> finished;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _queue.begin(); it != _queue.end();) {
            FileInfo& task = **it;
            bool remove = false;
            if (!task.running) {
                if (task.status == kCancelled) {
                    remove = true;
                } else if (task.status == 200 || task.attempts >= task.maxAttempts) {
                    finished.push_back(*it);
                    remove = true;
                } else if (!fileExists(task.path)) {
                    task.status = kFileMissing;
                    finished.push_back(*it);
                    remove = true;
                }
            }
            it = remove ? _queue.erase(it) : it + 1;
        }
    }
    for (const TaskPtr& task : finished) {
        if (task->callback) task->callback(task->status == 200 ? kSucceeded : task->status, task.get());
    }
    // The queue runs one upload at a time: nothing starts while one runs, and break starts at most
    // one. If posting fails, the task is marked as having used all its attempts with -1, so a
    // later pass reports it.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_running > 0) return;
    for (const TaskPtr& task : _queue) {
        if (task->running) continue;
        task->running = true;
        task->attempts++;
        _running++;
        TaskPtr held = task;
        unsigned generation = _generation;
        int posted = ThreadingUtil::getInstance()->post([held, generation](void*) { runUpload(held, generation); },
                                                        nullptr, kUploadQueue, true);
        if (posted != 0) {
            task->running = false;
            task->status = kTransportFailed;
            task->attempts = task->maxAttempts;
            _running--;
        }
        break;
    }
}

// Runs on the worker thread. The status stays -1 unless curl starts and the transfer completes; a
// completed answer other than 200, such as 413, becomes the status. Each field is its own form
// part, followed by the file in a part named "file". A reserved host fails as unresolvable without
// any transfer, and performUntil stops early once the generation is no longer live.
void ClientUpload::runUpload(const TaskPtr& task, unsigned generation) {
    std::string header, body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    int32_t status = kTransportFailed;
    CURL* curl = curl_easy_init();
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeout);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
        bool verify = cocos2d::network::HttpClient::verifiesTls(task->url);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verify ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
        curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, cocos2d::network::HttpClient::kDnsCacheTimeout);
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header);
        curl_easy_setopt(curl, CURLOPT_URL, task->url.c_str());
        curl_mime* form = curl_mime_init(curl);
        for (const auto& [name, value] : task->fields) {
            curl_mimepart* part = curl_mime_addpart(form);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.c_str(), value.size());
        }
        curl_mimepart* file = curl_mime_addpart(form);
        curl_mime_name(file, "file");
        curl_mime_filedata(file, task->path.c_str());
        curl_mime_type(file, "application/octet-stream");
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        using cocos2d::network::HttpClient;
        CURLcode result = HttpClient::isReservedHost(task->url)
                              ? CURLE_COULDNT_RESOLVE_HOST
                              : static_cast<CURLcode>(HttpClient::performUntil(
                                    curl, [generation] { return s_liveGeneration != generation; }));
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (result != CURLE_OK) {
            Logger::getInstance()->log("Upload", "upload fail %d", static_cast<int>(result));
        } else if (code != 200) {
            Logger::getInstance()->log("Upload", "not ok: %s", body.c_str());
            status = static_cast<int32_t>(code);
        } else {
            status = 200;
        }
        curl_mime_free(form);
        curl_easy_cleanup(curl);
    }
    // Checked again on the main thread, because the instance may be destroyed after this check and
    // before the step runs.
    if (s_liveGeneration != generation) return;
    s_scheduler->performFunctionInCocosThread([task, status, generation] {
        if (!s_instance || s_instance->_generation != generation) return;
        {
            std::lock_guard<std::mutex> lock(s_instance->_mutex);
            // A cancelled status is kept, so checkQueue removes the task without a second
            // callback.
            if (task->status != kCancelled) task->status = status;
            task->running = false;
            if (s_instance->_running > 0) s_instance->_running--;
        }
        s_instance->checkQueue();
    });
}
