/*
 * Keeps the list of known servers and which entry serves each role. The constructor adds the five
 * built-in entries and gives the API, web, image and chart-file roles their entries. A base URL in
 * the override environment variable then repoints every role. getInstance creates the singleton
 * and pings the first kProbedEntries entries; each reply comes back through a callback that writes
 * into that entry. _entries owns every entry and the destructor deletes them, while _roles only
 * points into that list.
 */
#include "ServerConfig.h"

#include "HttpClient.h"

#include <cstdlib>

using cocos2d::network::HttpClient;
using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

namespace {

// The singleton, created by getInstance and cleared by destroyInstance.
ServerConfig* s_instance = nullptr;

struct BuiltIn {
    const char* name;
    const char* baseUrl;
    int32_t group;
};

// Reserved names (RFC 6761): they never resolve to anyone's machine.
constexpr BuiltIn kBuiltIns[] = {
    {ServerConfig::kMainName, "https://vireta.invalid/", kRoleApi},
    {ServerConfig::kBackupName, "https://backup.vireta.invalid/", kRoleApi},
    {"", "https://vireta.invalid/", kRoleWeb},
    {"", "https://img.vireta.invalid/", kRoleImage},
    {"", "https://files.vireta.invalid/", kRoleChartFiles},
};
constexpr const char* kUploadPath = "vt-chart";

// Adds "/" only when it is missing, so an empty string becomes "/".
std::string withSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

}  // namespace

ServerConfig* ServerConfig::getInstance() {
    if (!s_instance) {
        s_instance = new ServerConfig();
        // probe runs after s_instance is set, so reply callbacks can reach this object.
        s_instance->probe();
    }
    return s_instance;
}

void ServerConfig::destroyInstance() {
    // Probe replies arriving after this see a null s_instance and are dropped.
    delete s_instance;
    s_instance = nullptr;
}

bool ServerConfig::isBaseUrl(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

std::string ServerConfig::refererUrl() {
    // With no instance, none is created (and no probe is sent). The value comes from the override
    // variable or from the built-in web entry.
    if (s_instance) return s_instance->getServerUrl(kRoleWeb);
    const char* base = getenv(kOverrideVariable);
    return base && isBaseUrl(base) ? withSlash(base) : kBuiltIns[2].baseUrl;
}

ServerConfig::ServerConfig() {
    for (const BuiltIn& builtIn : kBuiltIns) addEntry(builtIn.name, builtIn.baseUrl, builtIn.group);
    // Entry 1, the backup API server, is listed but takes no role until selected.
    for (size_t index : {0, 2, 3, 4}) _roles[static_cast<uint8_t>(_entries[index]->group)] = _entries[index];
    const char* base = getenv(kOverrideVariable);
    if (base && isBaseUrl(base)) pointAllRolesAt(base);
}

ServerConfig::~ServerConfig() {
    for (ServerEntry* entry : _entries) delete entry;
}

ServerEntry* ServerConfig::addEntry(const std::string& name, const std::string& baseUrl, int32_t group) {
    // Latency starts at 0, meaning not measured.
    auto* entry = new ServerEntry{name, baseUrl, group, 0};
    _entries.push_back(entry);
    return entry;
}

void ServerConfig::pointAllRolesAt(const std::string& baseUrl) {
    std::string url = withSlash(baseUrl);
    for (uint8_t role : {kRoleApi, kRoleWeb, kRoleImage, kRoleChartFiles}) {
        ServerEntry* entry = nullptr;
        for (ServerEntry* candidate : _entries) {
            if (candidate->baseUrl == url && candidate->group == role) entry = candidate;
        }
        if (!entry) entry = addEntry(role == kRoleApi ? url : "", url, role);
        _roles[role] = entry;
    }
}

void ServerConfig::probe() {
    // Constructor order puts the two API built-ins at indexes 0 and 1, so those are the entries
    // pinged.
    for (int index = 0; index < kProbedEntries && index < static_cast<int>(_entries.size()); ++index) {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::PING);
        request->setUrl(_entries[index]->baseUrl);
        request->setHeaders({"Referer: " + getServerUrl(kRoleWeb)});
        // The tag carries the entry index so the reply can be matched back to its entry.
        request->setTag(index);
        request->setResponseCallback([](HttpClient* client, HttpResponse* response) {
            if (s_instance) s_instance->onProbeResponse(client, response);
        });
        HttpClient::getInstance()->send(request, false);
        request->release();
    }
}

void ServerConfig::onProbeResponse(HttpClient*, HttpResponse* response) {
    int32_t index = response->getHttpRequest()->getTag();
    // Tags outside the current list are ignored.
    if (index < 0 || index >= static_cast<int32_t>(_entries.size())) return;
    // The probe reply's HTTP response code is what gets stored in latency.
    _entries[index]->latency = static_cast<int32_t>(response->getResponseCode());
}

void ServerConfig::selectServer(const std::string& name) {
    // The environment's server outranks a stored choice.
    const char* base = getenv(kOverrideVariable);
    if (base && isBaseUrl(base)) return;
    if (isBaseUrl(name)) {
        pointAllRolesAt(name);
        return;
    }
    for (ServerEntry* entry : _entries) {
        // The first entry with that name wins and takes the role equal to its group. An unknown
        // name changes nothing.
        if (entry->name == name) {
            _roles[static_cast<uint8_t>(entry->group)] = entry;
            return;
        }
    }
}

// The entry is stored for the role without checking its group.
void ServerConfig::setServer(uint8_t role, ServerEntry* entry) { _roles[role] = entry; }

std::vector<ServerEntry*> ServerConfig::listServers(int32_t group) const {
    std::vector<ServerEntry*> out;
    for (ServerEntry* entry : _entries) {
        if (entry->group == group) out.push_back(entry);
    }
    return out;
}

ServerEntry* ServerConfig::getServer(uint8_t role) const {
    // A role with no entry gives null here, and an empty URL from getServerUrl.
    auto it = _roles.find(role);
    return it == _roles.end() ? nullptr : it->second;
}

std::string ServerConfig::getServerUrl(uint8_t role) const {
    ServerEntry* entry = getServer(role);
    return entry ? entry->baseUrl : std::string();
}

std::string ServerConfig::getUploadUrl() const { return getServerUrl(kRoleChartFiles) + kUploadPath; }
