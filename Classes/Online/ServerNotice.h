#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

struct NewsItem {
    int32_t id = 0;
    std::string title;
    std::string description;
    std::string link;
};

struct HostItem {
    uint8_t type = 0;
    std::string name;
    std::string host;
};

struct NoticeImage {
    uint8_t type = 0;
    int32_t start = 0;
    int32_t end = 0;
    std::string url;
};

// The server's notice, the reply of the server-config request: news, a
// featured song, extra servers, timed images and the latest client version.
class ServerNotice {
public:
    static ServerNotice* getInstance();
    static void destroyInstance();

    // Appends what the reply document's "data" object holds; anything else changes nothing.
    void parse(const rapidjson::Value& document);
    std::string latestVersion() const;
    // The url of the first image of that type shown now; empty when none is.
    std::string getImage(uint8_t type, int64_t now) const;

    std::map<std::string, std::string> values;
    std::vector<NewsItem> news;
    std::vector<HostItem> hosts;
    std::vector<NoticeImage> images;
    int32_t featuredSong = 0;
};
