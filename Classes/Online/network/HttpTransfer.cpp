// How the network thread performs one request with libcurl.
#include "HttpClient.h"

#include <curl/curl.h>

#include <cmath>
#include <cstring>

namespace cocos2d {
namespace network {

namespace {

// Replies kept in memory are bounded: a larger body fails the transfer.
constexpr size_t kMaxBodyBytes = 16u << 20;
// Replies held in memory are capped at 256 KiB of headers and 16 MiB of body. A callback that
// takes fewer bytes than it was given makes libcurl end the transfer with a write error.
constexpr size_t kMaxHeaderBytes = 256u << 10;
constexpr long kMaxRedirects = 5;

// Handed to the progress callback. quit points at the client's flag, so raising that flag aborts a
// transfer from inside libcurl as well as through performUntil.
struct TransferState {
    HttpRequest* request;
    const std::atomic<bool>* quit;
};

// Appends a body chunk, or takes nothing once the total would pass the cap. With 16 MiB already
// held, a further 10 bytes returns 0 and fails the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<char>*>(user);
    size_t bytes = size * count;
    if (out->size() + bytes > kMaxBodyBytes) return 0;
    out->insert(out->end(), data, data + bytes);
    return bytes;
}

size_t appendHeader(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<char>*>(user);
    size_t bytes = size * count;
    if (out->size() + bytes > kMaxHeaderBytes) return 0;
    out->insert(out->end(), data, data + bytes);
    return bytes;
}

// A short fwrite, such as on a full disk, returns less than size times count, which libcurl treats
// as a write error.
size_t writeFile(char* data, size_t size, size_t count, void* user) {
    return fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

// A non-zero return aborts the transfer once the client is quitting. Progress is reported only for
// DOWNLOAD with a known total; 512 of 2048 bytes reports 25.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    if (*state->quit) return 1;
    const auto& callback = state->request->getProgressCallback();
    if (callback && state->request->getRequestType() == HttpRequest::Type::DOWNLOAD && total > 0) {
        callback(state->request, static_cast<float>(now) * 100.f / static_cast<float>(total));
    }
    return 0;
}

// The options every kind shares.
curl_slist* configure(CURL* curl, HttpRequest* request, HttpResponse* response, char* errorBuffer, TransferState* state,
                      int connectTimeout, int readTimeout, const std::string& cookieFile) {
    // The error buffer lives on performRequest's stack, so the handle must be cleaned up before
    // that call returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(readTimeout));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    bool verify = HttpClient::verifiesTls(request->getUrl());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verify ? 1L : 0L);
    // A value of 2 requires the certificate to match the host name. Both checks are off only where
    // verifiesTls says so.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, HttpClient::kDnsCacheTimeout);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // Keeps libcurl from using signals, which it may otherwise use for name-lookup time-outs;
    // transfers run off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only HTTP and HTTPS are allowed, for the first URL and for every redirect, and redirects are
    // capped at five hops.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // The list is returned so the caller can free it after the transfer, once libcurl no longer
    // reads it.
    curl_slist* headers = nullptr;
    for (const auto& line : request->getHeaders()) headers = curl_slist_append(headers, line.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Reading and writing the same file keeps cookies between runs; libcurl writes the jar when
    // the handle is cleaned up.
    if (!cookieFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookieFile.c_str());
        curl_easy_setopt(curl, CURLOPT_COOKIEJAR, cookieFile.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, response->getResponseData());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, response->getResponseHeader());
    // Progress must be enabled for onProgress to run, and that callback is also the quit check.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state);
    return headers;
}

// Yields the open handle with the smallest path, because the map is ordered by path, and reports
// that path through the out parameter.
FILE* firstOpenTarget(HttpRequest* request, std::string* path) {
    for (auto& [name, file] : request->getTargetFiles()) {
        if (file) {
            if (path) *path = name;
            return file;
        }
    }
    return nullptr;
}

// Removes every listed path, including ones whose handle was never opened; the handles are closed
// first.
void deleteTargets(HttpRequest* request) {
    request->closeTargetFiles();
    for (auto& entry : request->getTargetFiles()) remove(entry.first.c_str());
}

// Copies the finished download into every other target of the request.
bool copyToOtherTargets(HttpRequest* request, const std::string& source) {
    // Reads the whole source into memory, then writes it to each other path. A failure on one
    // target is noted, but the remaining targets are still written.
    FILE* in = fopen(source.c_str(), "rb");
    if (!in) return false;
    std::vector<char> bytes;
    char block[8192];
    size_t n;
    while ((n = fread(block, 1, sizeof block, in)) > 0) bytes.insert(bytes.end(), block, block + n);
    fclose(in);
    bool ok = true;
    for (auto& entry : request->getTargetFiles()) {
        if (entry.first == source) continue;
        FILE* out = fopen(entry.first.c_str(), "wb");
        if (!out) {
            ok = false;
            continue;
        }
        // Keeping ok on the right means every write and close is attempted even after an earlier
        // failure.
        ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && ok;
        ok = fclose(out) == 0 && ok;
    }
    return ok;
}

}  // namespace

// Runs the easy handle through a private multi handle, so the loop can check stop between polls of
// at most 20 ms. If no multi handle can be made, the transfer blocks with no stop checks. If stop
// ends the loop before a done message, the result stays CURLE_ABORTED_BY_CALLBACK.
int HttpClient::performUntil(void* handle, const std::function<bool()>& stop) {
    CURL* curl = handle;
    constexpr int kWakeMs = 20;
    CURLM* multi = curl_multi_init();
    if (!multi) return curl_easy_perform(curl);
    curl_multi_add_handle(multi, curl);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running > 0 && !stop()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running > 0) curl_multi_poll(multi, nullptr, 0, kWakeMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

void HttpClient::performRequest(HttpRequest* request, HttpResponse* response) {
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpRequest::Type type = request->getRequestType();
    if (type == HttpRequest::Type::UNKNOWN) {
        response->setResponseCode(-1);
        response->setSucceed(true);
        return;
    }
    auto fail = [&](int64_t code, const char* reason) {
        response->setResponseCode(code);
        response->setSucceed(false);
        response->setErrorBuffer(reason);
    };
    // A DOWNLOAD to a reserved host deletes its target files here as well, so no empty files are
    // left behind.
    if (isReservedHost(request->getUrl())) {
        if (type == HttpRequest::Type::DOWNLOAD) deleteTargets(request);
        fail(-1, "reserved host name (.invalid), not looked up");
        return;
    }
    std::string downloadPath;
    FILE* file = nullptr;
    // DOWNLOAD writes into the first open target file and UPLOAD reads from it. downloadPath is
    // kept for the checks after the transfer.
    if (type == HttpRequest::Type::DOWNLOAD || type == HttpRequest::Type::UPLOAD) {
        file = firstOpenTarget(request, &downloadPath);
        if (!file) {
            fail(-1, "no target file");
            return;
        }
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        fail(-1, "curl_easy_init failed");
        return;
    }
    TransferState state{request, &_quit};
    curl_slist* headers =
        configure(curl, request, response, errorBuffer, &state, _connectTimeout, _readTimeout, _cookieFile);
    // GET, DELETE, DOWNLOAD, UPLOAD and PING follow redirects; POST and PUT do not.
    switch (type) {
        case HttpRequest::Type::GET: curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L); break;
        case HttpRequest::Type::POST: {
            const auto& data = request->getRequestData();
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
            // Passing an empty string rather than a null pointer makes libcurl send an empty body
            // instead of looking for a read callback.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data());
            break;
        }
        case HttpRequest::Type::PUT:
        case HttpRequest::Type::DELETE: {
            const auto& data = request->getRequestData();
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, type == HttpRequest::Type::PUT ? "PUT" : "DELETE");
            if (type == HttpRequest::Type::DELETE) curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            if (!data.empty()) {
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.data());
            }
            break;
        }
        case HttpRequest::Type::DOWNLOAD:
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            // File transfers get 240 seconds in all, and a connect time-out of 0 restores
            // libcurl's default.
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(kFileTransferTimeout));
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 0L);
            break;
        case HttpRequest::Type::UPLOAD: {
            // The size is found by seeking to the end of the file; if ftell fails, the announced
            // size is 0.
            fseek(file, 0, SEEK_END);
            long size = ftell(file);
            rewind(file);
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_READDATA, file);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size < 0 ? 0 : size));
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(kFileTransferTimeout));
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 0L);
            break;
        }
        case HttpRequest::Type::PING:
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            break;
        case HttpRequest::Type::UNKNOWN: break;
    }

    // The quit flag is read between polls, so destroying the client ends a transfer within about
    // 20 ms.
    CURLcode result = static_cast<CURLcode>(performUntil(curl, [this] { return _quit.load(); }));
    long status = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response->setResponseCode(status);
    // Success needs both a clean libcurl result and a 2xx status, so a 404 that arrives in full
    // still fails.
    bool transferred = result == CURLE_OK && status >= 200 && status <= 299;
    if (result != CURLE_OK && errorBuffer[0] == 0)
        snprintf(errorBuffer, sizeof errorBuffer, "%s", curl_easy_strerror(result));

    // For PING, the response code becomes the total time in ms: 0.0423 s gives 42. Any status
    // counts, as long as libcurl finished cleanly.
    if (type == HttpRequest::Type::PING) {
        double seconds = 0;
        curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &seconds);
        if (result == CURLE_OK) {
            response->setResponseCode(static_cast<int64_t>(seconds * 1000.0));
            transferred = true;
        } else {
            response->setResponseCode(-1);
            transferred = false;
        }
    } else if (type == HttpRequest::Type::DOWNLOAD) {
        // Stays negative when the server announces no length, and a negative value then fails the
        // size check below.
        curl_off_t announced = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Read before the handles are closed; closing them flushes the data, so the reopen below
        // sees every byte.
        long written = ftell(file);
        request->closeTargetFiles();
        if (result == CURLE_PARTIAL_FILE && status <= 399) {
            // The body ended before its announced length.
            deleteTargets(request);
            response->setResponseCode(kNoBody);
            transferred = false;
        } else if (status > 399 || !transferred) {
            deleteTargets(request);
            transferred = false;
        } else if (written <= 0 || announced < 0 || written != static_cast<long>(announced)) {
            deleteTargets(request);
            response->setResponseCode(kNoBody);
            snprintf(errorBuffer, sizeof errorBuffer, "size check failed: %ld of %ld bytes", written,
                     static_cast<long>(announced));
            transferred = false;
        } else {
            // Reopening the file confirms that what is on disk is readable and not empty before it
            // is copied to the other targets.
            FILE* check = fopen(downloadPath.c_str(), "rb");
            if (!check) {
                deleteTargets(request);
                response->setResponseCode(kReopenFailed);
                transferred = false;
            } else {
                bool empty = fseek(check, 0, SEEK_END) != 0 || ftell(check) <= 0;
                fclose(check);
                if (empty) {
                    deleteTargets(request);
                    response->setResponseCode(kEmptyFile);
                    transferred = false;
                } else if (!copyToOtherTargets(request, downloadPath)) {
                    deleteTargets(request);
                    response->setResponseCode(kReopenFailed);
                    transferred = false;
                }
            }
        }
    }
    response->setSucceed(transferred);
    if (!transferred) response->setErrorBuffer(errorBuffer);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

}  // namespace network
}  // namespace cocos2d
