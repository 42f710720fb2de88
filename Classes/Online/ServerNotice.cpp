/*
 * Singleton holding the server's notice reply. parse copies every string member of "data" into
 * values, then appends the news, featured song, hosts and timed images it finds. Still inside
 * parse, under configMutex, it raises the config's news and new-song flags when the ids differ
 * from the stored ones. It also registers this reply's hosts with ServerConfig and records the
 * latest version. Each parse appends to the lists rather than replacing them.
 */
#include "ServerNotice.h"

#include "GlobalConfigBase.h"
#include "JsonFields.h"
#include "ServerConfig.h"

using namespace JsonFields;

namespace {
ServerNotice* s_instance = nullptr;
}

ServerNotice* ServerNotice::getInstance() {
    if (!s_instance) s_instance = new ServerNotice();
    return s_instance;
}

void ServerNotice::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void ServerNotice::parse(const rapidjson::Value& document) {
    const rapidjson::Value* data = member(document, "data");
    if (!data || !data->IsObject()) return;
    for (auto it = data->MemberBegin(); it != data->MemberEnd(); ++it) {
        // emplace never overwrites, so a key already present from an earlier parse keeps its first
        // value.
        if (it->value.IsString()) values.emplace(it->name.GetString(), it->value.GetString());
    }
    const rapidjson::Value* list = member(*data, "news");
    if (list && list->IsArray()) {
        for (const auto& item : list->GetArray()) {
            news.push_back({readInt(item, "id"), readText(item, "title"), readText(item, "desc"),
                            absoluteLink(readText(item, "link"))});
        }
    }
    featuredSong = readKeyPathInt(*data, "song");
    // Marks where this reply's hosts begin, so only they are registered with ServerConfig below.
    size_t firstHost = hosts.size();
    list = member(*data, "host");
    if (list && list->IsArray()) {
        for (const auto& item : list->GetArray()) {
            hosts.push_back({readUint8(item, "type"), readText(item, "name"), readText(item, "host")});
        }
    }
    list = member(*data, "imgs");
    if (list && list->IsArray()) {
        for (const auto& item : list->GetArray()) {
            images.push_back(
                {readUint8(item, "type"), readInt(item, "start"), readInt(item, "end"), readText(item, "url")});
        }
    }
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    // For example, a stored id of 41 and a first item with id 42 set hasNews and store 42. The
    // same id again raises nothing.
    if (!news.empty() && news.front().id != config->int0) {
        config->hasNews = true;
        config->int0 = news.front().id;
    }
    for (size_t i = firstHost; i < hosts.size(); ++i) {
        // The host's type becomes the entry's group. The entry takes no role until it is selected.
        ServerConfig::getInstance()->addEntry(hosts[i].name, hosts[i].host, hosts[i].type);
    }
    config->latestVersion = latestVersion();
    // A featured song of 0 means none and never raises the flag.
    if (featuredSong != 0 && featuredSong != config->ccount) {
        config->newSongs = true;
        config->ccount = featuredSong;
    }
}

std::string ServerNotice::latestVersion() const {
    // "version-mac" is preferred, and "version" is used only when it is absent.
    auto it = values.find("version-mac");
    if (it == values.end()) it = values.find("version");
    return it == values.end() ? std::string() : it->second;
}

std::string ServerNotice::getImage(uint8_t type, int64_t now) const {
    for (const NoticeImage& image : images) {
        // Both ends are inclusive and list order decides ties. For example, start 100 and end 200
        // still shows at now = 200.
        if (image.type == type && image.start <= now && now <= image.end) return image.url;
    }
    return std::string();
}
