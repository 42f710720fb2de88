/*
 * Runs HTTP transfers with libcurl off the main thread and hands responses back on the cocos
 * thread. send queues a retained request for a single worker thread started on first use, while
 * sendImmediate gives a request a thread of its own. Each finished response is queued, and a
 * dispatch is scheduled on the cocos thread that pops the oldest response, calls the request's
 * callback and releases both. A generation number keeps dispatches from reaching a later instance.
 * Static helpers extract the host of a URL to decide TLS verification and reserved names.
 */
#include "HttpClient.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

#include <curl/curl.h>

namespace cocos2d {
namespace network {

namespace {

HttpClient* s_instance = nullptr;
unsigned s_nextGeneration = 1;
// Off by default, so TLS is verified for every host until setUnverifiedLoopbackTls(true).
std::atomic<bool> s_unverifiedLoopbackTls{false};

std::string lowerCase(std::string text) {
    // tolower needs a value in unsigned char range, hence the cast.
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// Each instance gets its own generation; the scheduler stays retained until the destructor.
HttpClient::HttpClient() : _generation(s_nextGeneration++) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
}

HttpClient::~HttpClient() {
    // The notify happens under the sleep mutex, so the worker cannot miss _quit between checking
    // its predicate and starting to wait.
    _quit = true;
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        _sleepCondition.notify_all();
    }
    if (_thread.joinable()) _thread.join();
    {
        std::lock_guard<std::mutex> lock(_immediateMutex);
        for (auto& thread : _immediateThreads) thread.join();
        _immediateThreads.clear();
    }
    // Queued requests hold the retain taken in send, and undelivered responses hold their
    // request's retain, so both are released here.
    for (HttpRequest* request : _requests) request->release();
    _requests.clear();
    for (HttpResponse* response : _responses) {
        HttpRequest* request = response->getHttpRequest();
        response->release();
        request->release();
    }
    _responses.clear();
    _scheduler->release();
}

void HttpClient::send(HttpRequest* request, bool toFront) {
    if (!request) return;
    // This retain is released in dispatchResponse or in the destructor.
    request->retain();
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // toFront makes the queue last-in-first-out for such requests.
        if (toFront) {
            _requests.push_front(request);
        } else {
            _requests.push_back(request);
        }
        // The worker thread is started on the first send.
        if (!_thread.joinable()) _thread = std::thread([this] { networkThread(); });
    }
    std::lock_guard<std::mutex> lock(_sleepMutex);
    _sleepCondition.notify_one();
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request) return;
    request->retain();
    std::lock_guard<std::mutex> lock(_immediateMutex);
    // Each immediate request runs on its own thread, which is kept until the destructor joins it.
    _immediateThreads.emplace_back([this, request] {
        auto* response = new HttpResponse(request);
        performRequest(request, response);
        deliver(response);
    });
}

void HttpClient::enableCookies(const char* path) { _cookieFile = path ? path : "cookieFile.txt"; }

void HttpClient::networkThread() {
    while (!_quit) {
        HttpRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            if (!_requests.empty()) {
                request = _requests.front();
                _requests.pop_front();
            }
        }
        if (!request) {
            std::unique_lock<std::mutex> lock(_sleepMutex);
            // The predicate also takes the request mutex, so a request queued between the empty
            // check and the wait still wakes the worker.
            _sleepCondition.wait(lock, [this] {
                std::lock_guard<std::mutex> queueLock(_requestMutex);
                return _quit || !_requests.empty();
            });
            continue;
        }
        auto* response = new HttpResponse(request);
        performRequest(request, response);
        deliver(response);
    }
}

void HttpClient::deliver(HttpResponse* response) {
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        _responses.push_back(response);
    }
    // After _quit no dispatch is scheduled, and the destructor frees the response instead.
    if (_quit) return;
    unsigned generation = _generation;
    _scheduler->performFunctionInCocosThread([generation] { dispatchResponse(generation); });
}

// Each scheduled call pops the oldest queued response, not necessarily the one whose delivery
// scheduled it. Calls for an earlier instance, or with nothing queued, do nothing.
void HttpClient::dispatchResponse(unsigned generation) {
    HttpClient* client = s_instance;
    if (!client || client->_generation != generation) return;
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(client->_responseMutex);
        if (client->_responses.empty()) return;
        response = client->_responses.front();
        client->_responses.pop_front();
    }
    HttpRequest* request = response->getHttpRequest();
    if (request->getResponseCallback()) request->getResponseCallback()(client, response);
    response->release();
    request->release();
}

void HttpClient::setUnverifiedLoopbackTls(bool on) { s_unverifiedLoopbackTls = on; }

std::string HttpClient::hostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        return lowerCase(authority.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }
    size_t colon = authority.find(':');
    if (colon != std::string::npos) authority.erase(colon);
    while (!authority.empty() && authority.back() == '.') authority.pop_back();
    return lowerCase(authority);
}

bool HttpClient::verifiesTls(const std::string& url) {
    // Verification is skipped only when the option is on and the host is a loopback name or
    // address.
    if (!s_unverifiedLoopbackTls) return true;
    std::string host = hostOf(url);
    return !(host == "127.0.0.1" || host == "::1" || host == "localhost");
}

bool HttpClient::isReservedHost(const std::string& url) {
    // True for the name invalid and for any name under it.
    std::string host = hostOf(url);
    return host == "invalid" || endsWith(host, ".invalid");
}

}  // namespace network
}  // namespace cocos2d
