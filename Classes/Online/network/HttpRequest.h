/*
 * Holds everything the client needs to perform one transfer. The sender sets it before send(), and
 * the network thread reads it. Each target path maps to a FILE handle that the request owns. That
 * handle is closed when a new one replaces it, on closeTargetFiles, and when the request is
 * destroyed.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {
namespace network {

class HttpClient;
class HttpResponse;

// One transfer handed to the HttpClient. The sender creates it; the client
// keeps a reference from send() until the response callback has run.
class HttpRequest : public Ref {
public:
    // The explicit values keep each kind's number fixed; UNKNOWN is also the type a new request
    // starts with.
    enum class Type { GET = 0, POST = 1, PUT = 2, DELETE = 3, DOWNLOAD = 4, UPLOAD = 5, PING = 6, UNKNOWN = 7 };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;
    using ProgressCallback = std::function<void(HttpRequest*, float percent)>;

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    // Copies the bytes, so the caller's buffer may be freed once this returns.
    void setRequestData(const char* data, size_t length) { _data.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return _data; }
    void setTag(int32_t tag) { _tag = tag; }
    int32_t getTag() const { return _tag; }
    void setResponseCallback(ResponseCallback callback) { _responseCallback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return _responseCallback; }
    void setProgressCallback(ProgressCallback callback) { _progressCallback = std::move(callback); }
    const ProgressCallback& getProgressCallback() const { return _progressCallback; }
    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // A path already present gets the new handle; its old handle is closed.
    void addTargetFile(const std::string& path, FILE* file);
    // Returned mutable so the transfer code can walk the entries by path and pick or remove files.
    std::map<std::string, FILE*>& getTargetFiles() { return _targetFiles; }
    void closeTargetFiles();

private:
    Type _type = Type::UNKNOWN;
    std::string _url;
    // Ordered by path, so the first open handle the transfer code finds belongs to the smallest
    // path. A null handle marks a file that was closed or never opened.
    std::map<std::string, FILE*> _targetFiles;
    std::vector<char> _data;
    int32_t _tag = 0;
    ResponseCallback _responseCallback;
    ProgressCallback _progressCallback;
    std::vector<std::string> _headers;
};

}  // namespace network
}  // namespace cocos2d
