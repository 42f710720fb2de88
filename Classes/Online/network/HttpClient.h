#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "HttpRequest.h"
#include "HttpResponse.h"

namespace cocos2d {
class Scheduler;
namespace network {

// The one transfer client of the program, over libcurl's easy interface. One
// network thread, started by the first send, performs the queued requests in
// order; each response is handed to the main thread through the engine
// scheduler and its callback runs there.
//
// TLS peers and host names are always verified; a test switch may turn the
// checks off for loopback hosts only. Hosts under the reserved ".invalid"
// domain fail at once without a name lookup. Destroying the client aborts the
// transfer in progress, so leaving the program never waits for a time-out.
class HttpClient {
public:
    static constexpr int kConnectTimeout = 20;
    static constexpr int kReadTimeout = 30;
    static constexpr int kFileTransferTimeout = 240;
    static constexpr long kDnsCacheTimeout = 1800;
    // Codes of a DOWNLOAD whose file does not check out.
    static constexpr int kNoBody = 601;
    static constexpr int kReopenFailed = 602;
    static constexpr int kEmptyFile = 603;

    static HttpClient* getInstance();
    static void destroyInstance();

    // Any thread. Null is ignored.
    void send(HttpRequest* request, bool toFront = false);
    // Runs one request on a thread of its own; the response arrives like a queued one.
    void sendImmediate(HttpRequest* request);
    void enableCookies(const char* path);

    int getTimeoutForConnect() const { return _connectTimeout; }
    int getTimeoutForRead() const { return _readTimeout; }

    // Test switch: skip TLS verification for 127.0.0.1, ::1 and localhost.
    static void setUnverifiedLoopbackTls(bool on);
    // Whether peer and host verification apply to the URL.
    static bool verifiesTls(const std::string& url);
    // True for hosts under ".invalid" (RFC 6761): never looked up.
    static bool isReservedHost(const std::string& url);
    static std::string hostOf(const std::string& url);
    // Performs a prepared libcurl easy handle, waking every 20 ms to ask
    // whether to give up; the libcurl result code.
    static int performUntil(void* curlHandle, const std::function<bool()>& stop);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();

    void networkThread();
    void performRequest(HttpRequest* request, HttpResponse* response);
    void deliver(HttpResponse* response);
    static void dispatchResponse(unsigned generation);

    int _connectTimeout = kConnectTimeout;
    int _readTimeout = kReadTimeout;
    std::string _cookieFile;
    Scheduler* _scheduler = nullptr;
    unsigned _generation = 0;

    std::mutex _requestMutex;
    std::deque<HttpRequest*> _requests;
    std::mutex _responseMutex;
    std::deque<HttpResponse*> _responses;
    std::mutex _sleepMutex;
    std::condition_variable _sleepCondition;
    std::atomic<bool> _quit{false};
    std::thread _thread;
    std::mutex _immediateMutex;
    std::deque<std::thread> _immediateThreads;
};

}  // namespace network
}  // namespace cocos2d
