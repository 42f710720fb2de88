#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HttpRequest.h"

namespace cocos2d {
namespace network {

// The outcome of one transfer. Built on the network thread, read on the main
// thread; it keeps its request alive until it is released.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : _request(request) { _request->retain(); }
    ~HttpResponse() override { _request->release(); }

    HttpRequest* getHttpRequest() const { return _request; }
    bool isSucceed() const { return _succeed; }
    void setSucceed(bool succeed) { _succeed = succeed; }
    std::vector<char>* getResponseData() { return &_body; }
    std::string getResponseDataString() const { return std::string(_body.begin(), _body.end()); }
    std::vector<char>* getResponseHeader() { return &_header; }
    int64_t getResponseCode() const { return _code; }
    void setResponseCode(int64_t code) { _code = code; }
    const std::string& getErrorBuffer() const { return _error; }
    void setErrorBuffer(const std::string& error) { _error = error; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    std::vector<char> _body;
    std::vector<char> _header;
    int64_t _code = -1;
    std::string _error;
};

}  // namespace network
}  // namespace cocos2d
