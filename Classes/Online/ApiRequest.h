#pragma once
#include <cstdint>
#include <string>

class ReplyPack;

// Result codes of API requests below 0 that the client itself gives.
enum ApiResult : int32_t {
    kApiCancelled = -997,
    kApiNotJson = -998,
    kApiTransferFailed = -999,
    kApiOffline = -1000,
};

// The login endpoint's answer to a name and password that do not match.
constexpr int32_t kApiWrongPassword = -3;

// The numbered request types of the service's API.
enum ApiType : int32_t {
    kApiLogin = 1,
    kApiCheck = 2,
    kApiLogout = 4,
    kApiSubmitScore = 6,
    kApiProfile = 8,
    kApiConfig = 9,
    kApiPull = 10,
    kApiChartDownload = 12,
    kApiRankList = 16,
    kApiSongList = 18,
    kApiChartList = 20,
    kApiDonate = 22,
    kApiQuestList = 24,
    kApiQuestTask = 26,
    kApiProfileDetail = 34,
    kApiFriendToggle = 36,
    kApiQuerySong = 38,
    kApiQueryChart = 40,
    kApiCreateEditor = 42,
    kApiUploadSign = 44,
    kApiUploadConfirm = 46,
    kApiChartLike = 48,
};

// The sender's own data, returned with the finished request and freed by the
// client after the post.
struct ApiRequestTag {
    int32_t first = 0;
    int32_t second = 0;
    std::string text1;
    std::string text2;
};

// One API request, posted on notification key 4 (code = type) once it is finished.
struct ApiRequest {
    int32_t id = 0;
    int32_t type = 0;
    uint8_t maxAttempts = 3;
    // Set by the listener that takes the reply over; it then deletes it.
    bool keepReply = false;
    ApiRequestTag* userData = nullptr;
    std::string url;
    std::string body;
    uint8_t attempts = 0;
    bool post = false;
    bool inFlight = false;
    int32_t code = -1;
    int32_t httpStatus = -1;
    ReplyPack* reply = nullptr;
};
