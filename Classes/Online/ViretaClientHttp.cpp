/*
 * Builds URLs for the service's numbered API requests and runs them one at a time. request looks
 * the type up in kEndpoints, appends the endpoint text, the optional language index, the caller's
 * parameters and the session key, and queues an ApiRequest. pump sends only the queue head and
 * resends it until it is cancelled, answered with HTTP 200 or out of attempts; it then posts the
 * request under kNotifyApiReply and frees it. Responses return through the transfer client on the
 * cocos thread and are matched to the head, the only request ever in flight. A generation number
 * ties each callback to the instance that sent it.
 */
#include "ViretaClientHttp.h"

#include "ApiReplies.h"
#include "GlobalConfigBase.h"
#include "HttpClient.h"
#include "JsonFields.h"
#include "JsonUtil.h"
#include "Logger.h"
#include "Notification.h"
#include "ServerConfig.h"

#include <map>

using cocos2d::network::HttpClient;
using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

namespace {

ViretaClientHttp* s_instance = nullptr;
// Ids start at 1 so that request can use 0 for failure.
int32_t s_nextId = 1;
unsigned s_nextGeneration = 1;

// kNoParams leaves the caller's text out of the URL. With kParamsInBody the text goes only in the
// body, which is sent only for POST endpoints.
enum Params { kNoParams, kParamsInBody, kParamsInUrl };

struct Endpoint {
    const char* text;
    bool post;
    bool needsKey;
    Params params;
    bool atRoot;  // directly at the base URL, without "cgi/"
    bool withLanguage;
};

// The request table: endpoint, method, session, where the caller's text goes.
const std::map<int32_t, Endpoint> kEndpoints = {
    {kApiLogin, {"login", true, false, kParamsInBody, false, false}},
    {kApiCheck, {"check?", true, true, kParamsInBody, false, false}},
    {kApiLogout, {"logout?", true, true, kParamsInBody, false, false}},
    {kApiSubmitScore, {"submit_score?", true, true, kParamsInBody, false, false}},
    {kApiProfile, {"profile?", false, true, kParamsInUrl, false, false}},
    {kApiConfig, {"config?device=", false, false, kNoParams, false, false}},
    {kApiPull, {"pull?", false, true, kParamsInUrl, false, false}},
    {kApiChartDownload, {"chart/download?", false, true, kParamsInUrl, false, false}},
    {kApiRankList, {"list?type=6&", false, true, kParamsInUrl, false, false}},
    {kApiSongList, {"list?type=1&", false, true, kParamsInUrl, false, false}},
    {kApiChartList, {"list?type=2&", false, true, kParamsInUrl, false, false}},
    {kApiDonate, {"chart/donate?", true, true, kParamsInBody, false, false}},
    {kApiQuestList, {"list?type=20&lang=", false, true, kNoParams, false, true}},
    {kApiQuestTask, {"task?", true, true, kParamsInBody, false, false}},
    {kApiProfileDetail, {"profile_detail?lang=", false, true, kParamsInUrl, false, true}},
    {kApiFriendToggle, {"friend/toggle?", true, true, kParamsInBody, false, false}},
    {kApiQuerySong, {"query?type=2&", false, true, kParamsInUrl, false, false}},
    {kApiQueryChart, {"query?type=1&", false, true, kParamsInUrl, false, false}},
    {kApiCreateEditor, {"page/create_editor?", true, true, kParamsInBody, true, false}},
    {kApiUploadSign, {"upload/chart2?", true, true, kParamsInBody, true, false}},
    {kApiUploadConfirm, {"upload/chart_confirm2?", true, true, kParamsInBody, true, false}},
    {kApiChartLike, {"chart/like?", true, true, kParamsInBody, false, false}},
};

// Read under configMutex, the same lock logout takes before touching the global config.
int languageIndex() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    return GlobalConfigBase::getInstance()->lang;
}

}  // namespace

// Created lazily. Each new instance takes a fresh generation, so responses addressed to a
// destroyed instance are dropped rather than handed to its successor.
ViretaClientHttp* ViretaClientHttp::getInstance() {
    if (!s_instance) {
        s_instance = new ViretaClientHttp();
        s_instance->_generation = s_nextGeneration++;
    }
    return s_instance;
}

void ViretaClientHttp::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ViretaClientHttp::ViretaClientHttp() = default;

// Frees everything still queued, including an in-flight head; that head's response is later
// discarded by the generation check.
ViretaClientHttp::~ViretaClientHttp() {
    for (ApiRequest* request : _queue) release(request);
}

// Keeps ASCII letters and digits and * - . _, turns spaces into +, and writes every other byte as
// %XX in upper-case hex, byte by byte: "a b,é" in UTF-8 becomes a+b%2C%C3%A9. The c < 0x80 test
// keeps locale-dependent high bytes from passing isalnum.
std::string ViretaClientHttp::urlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void ViretaClientHttp::setSession(const std::string& token, int32_t userId) {
    // The token is encoded once here, so request can append it to URLs as is.
    _sessionKey = urlEncode(token);
    _userId = std::to_string(userId);
    _state = kSessionSet;
}

void ViretaClientHttp::release(ApiRequest* request) {
    delete request->userData;
    delete request->reply;
    delete request;
}

// Posts a stack request with code kApiOffline synchronously, so observers see it before request
// returns and must not keep the pointer. It carries no reply, and userData is freed afterwards.
void ViretaClientHttp::failAtOnce(int32_t type, ApiRequestTag* userData) {
    ApiRequest request;
    request.type = type;
    request.userData = userData;
    request.code = kApiOffline;
    Notification::getInstance()->postNotification(kNotifyApiReply, type, &request);
    delete userData;
}

int32_t ViretaClientHttp::request(int32_t type, const std::string& params, ApiRequestTag* userData) {
    auto found = kEndpoints.find(type);
    // Unknown types are dropped without any notification.
    if (found == kEndpoints.end()) {
        delete userData;
        return 0;
    }
    if (_state == kOffline) {
        failAtOnce(type, userData);
        return 0;
    }
    const Endpoint& endpoint = found->second;
    _urlBuilder.str("");
    _urlBuilder << _baseUrl;
    // Example: kApiProfile with params id=5 yields the base URL + cgi/profile?id=5&key= + session
    // key + &uid= + user id.
    if (!endpoint.atRoot) _urlBuilder << "cgi/";
    _urlBuilder << endpoint.text;
    if (type == kApiConfig) _urlBuilder << urlEncode(kPlatformName);
    if (endpoint.withLanguage) _urlBuilder << languageIndex() << '&';
    if (endpoint.params == kParamsInUrl) _urlBuilder << params << '&';
    if (endpoint.needsKey) {
        // A session-only endpoint with no key fails at once, just as in offline mode, and is
        // reported as kApiOffline.
        if (_sessionKey.empty()) {
            failAtOnce(type, userData);
            return 0;
        }
        _urlBuilder << "key=" << _sessionKey << "&uid=" << _userId;
    }
    auto* request = new ApiRequest();
    request->type = type;
    // body always holds params, though only POST requests send it.
    request->body = params;
    request->userData = userData;
    request->post = endpoint.post;
    request->url = _urlBuilder.str();
    request->id = s_nextId++;
    _queue.push_back(request);
    pump();
    return request->id;
}

// Head-of-line queue: while the head is in flight nothing else moves. A head is finished once it
// is cancelled, answered with HTTP 200 whatever its JSON said, or out of attempts. Finished heads
// are notified and freed, and the first unfinished one is sent again.
void ViretaClientHttp::pump() {
    while (!_queue.empty()) {
        ApiRequest* head = _queue.front();
        if (head->inFlight) return;
        if (head->code == kApiCancelled || head->httpStatus == 200 || head->attempts >= head->maxAttempts) {
            _queue.pop_front();
            finishRequest(head);
            continue;
        }
        send(head);
        return;
    }
}

void ViretaClientHttp::send(ApiRequest* head) {
    // Counting the attempt before sending keeps pump from retrying past maxAttempts.
    head->attempts++;
    head->inFlight = true;
    auto* transfer = new HttpRequest();
    transfer->setUrl(head->url);
    transfer->setHeaders({"Referer: " + ServerConfig::refererUrl()});
    if (head->post) {
        transfer->setRequestType(HttpRequest::Type::POST);
        transfer->setRequestData(head->body.data(), head->body.size());
    } else {
        transfer->setRequestType(HttpRequest::Type::GET);
    }
    unsigned generation = _generation;
    // The callback captures the generation, not this, and looks up the current instance when it
    // fires.
    transfer->setResponseCallback([generation](HttpClient* client, HttpResponse* response) {
        if (s_instance && s_instance->_generation == generation) s_instance->onHttpResponse(client, response);
    });
    // Sent to the front of the transfer queue; the transfer client retains the request itself, so
    // this reference is dropped straight away.
    HttpClient::getInstance()->send(transfer, true);
    transfer->release();
}

void ViretaClientHttp::onHttpResponse(HttpClient*, HttpResponse* response) {
    // Only the head is ever in flight, so the response is taken to be the head's.
    if (_queue.empty()) return;
    ApiRequest* head = _queue.front();
    head->inFlight = false;
    // The status is stored even for a cancelled head; pump finishes a cancelled head regardless.
    head->httpStatus = static_cast<int32_t>(response->getResponseCode());
    if (head->code != kApiCancelled) {
        int64_t status = response->getResponseCode();
        // A transfer failure or a non-2xx status marks the request kApiTransferFailed. pump then
        // resends it unless the status was 200 or the attempts are used up.
        if (!response->isSucceed() || status < 200 || status > 299) {
            head->code = kApiTransferFailed;
            Logger::getInstance()->log("Network", "req failed: %d, http: %d, reason: %s", head->type, head->httpStatus,
                                       response->getErrorBuffer().c_str());
        } else {
            std::string body = response->getResponseDataString();
            if (!JsonUtil::parse(_document, body)) {
                head->code = kApiNotJson;
            } else {
                // The service's own result is the JSON code field. Only a code of 0 or above gets
                // a reply, and any reply left from an earlier attempt is freed first; negative
                // codes pass to observers untouched.
                head->code = JsonFields::readKeyPathInt(_document, "code");
                if (head->code >= 0) {
                    delete head->reply;
                    head->reply = nullptr;
                    buildReply(head);
                }
            }
        }
    }
    pump();
}

// Observers run synchronously inside postNotification; one that sets keepReply takes ownership of
// the reply.
void ViretaClientHttp::finishRequest(ApiRequest* request) {
    Notification::getInstance()->postNotification(kNotifyApiReply, request->type, request);
    delete request->userData;
    if (!request->keepReply) delete request->reply;
    delete request;
}

// Only marks matching requests. They are removed and notified with kApiCancelled when pump reaches
// them, and an in-flight head still waits for its response.
void ViretaClientHttp::cancelByType(int32_t type) {
    for (ApiRequest* request : _queue) {
        if (request->type == type) request->code = kApiCancelled;
    }
}

// Marks only the first queued request with that id.
void ViretaClientHttp::cancelById(int32_t id) {
    for (ApiRequest* request : _queue) {
        if (request->id == id) {
            request->code = kApiCancelled;
            return;
        }
    }
}

void ViretaClientHttp::logout() {
    // Requests already queued keep the URLs built with the old key.
    _sessionKey.clear();
    _userId.clear();
    _state = kSignedOut;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->logout();
}

void ViretaClientHttp::setOffline(bool on) {
    // Leaving offline returns to signed out, not to a previous session.
    if (!on) {
        _state = kSignedOut;
        return;
    }
    _state = kOffline;
    _sessionKey.clear();
    _userId.clear();
    // Pending sign-in requests are cancelled, and observers get a cancelled logout reply so they
    // can react to losing the session.
    cancelByType(kApiLogin);
    cancelByType(kApiCheck);
    ApiRequest request;
    request.type = kApiLogout;
    request.code = kApiCancelled;
    Notification::getInstance()->postNotification(kNotifyApiReply, kApiLogout, &request);
}
