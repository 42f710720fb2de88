#pragma once
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "ApiRequest.h"

namespace cocos2d::network {
class HttpClient;
class HttpResponse;
}

// The single client of the service's HTTP API: numbered requests are queued,
// sent one at a time through the transfer client with up to three attempts,
// and posted on notification key 4 once finished. It also keeps the sign-in
// state and the session appended to most requests.
class ViretaClientHttp {
public:
    enum State : int32_t { kSignedOut = 0, kSessionSet = 1, kOnline = 2, kOffline = 3 };
    static constexpr const char* kPlatformName = "MacOS";

    static ViretaClientHttp* getInstance();
    static void destroyInstance();
    static std::string urlEncode(const std::string& text);

    void setBaseUrl(const std::string& url) { _baseUrl = url; }
    const std::string& getBaseUrl() const { return _baseUrl; }
    void setSession(const std::string& token, int32_t userId);
    bool isOnline() const { return _state == kOnline; }
    State getState() const { return _state; }
    const std::string& getSessionKey() const { return _sessionKey; }
    const std::string& getUserId() const { return _userId; }

    // The request id, or 0 when the type is unknown or the request failed at once.
    int32_t request(int32_t type, const std::string& params, ApiRequestTag* userData);
    void cancelByType(int32_t type);
    void cancelById(int32_t id);
    void logout();
    void setOffline(bool on);
    size_t queuedCount() const { return _queue.size(); }

    // Reply builder: called for every reply whose code is 0 or more.
    void buildReply(ApiRequest* request);
    // Sign-in effects of login and session-check replies.
    void applyLogin(const rapidjson::Value& data);
    void applySessionCheck(const rapidjson::Value& data);

    ViretaClientHttp(const ViretaClientHttp&) = delete;
    ViretaClientHttp& operator=(const ViretaClientHttp&) = delete;

private:
    ViretaClientHttp();
    ~ViretaClientHttp();
    void failAtOnce(int32_t type, ApiRequestTag* userData);
    void pump();
    void send(ApiRequest* request);
    void onHttpResponse(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);
    void finishRequest(ApiRequest* request);
    static void release(ApiRequest* request);

    rapidjson::Document _document;
    State _state = kSignedOut;
    std::string _baseUrl;
    std::string _sessionKey;
    std::string _userId;
    std::ostringstream _urlBuilder;
    std::deque<ApiRequest*> _queue;
    // Responses to an earlier client (before a destroyInstance) are not this one's.
    unsigned _generation = 0;
};
