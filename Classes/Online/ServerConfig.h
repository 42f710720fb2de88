#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cocos2d::network {
class HttpClient;
class HttpResponse;
}

// Roles a server entry can serve.
enum ServerRole : uint8_t {
    kRoleApi = 0,
    kRoleWeb = 1,
    kRoleImage = 2,
    kRoleChartFiles = 3,
};

struct ServerEntry {
    std::string name;
    std::string baseUrl;  // ends in "/"
    int32_t group = 0;
    int32_t latency = 0;  // ms; 0 not measured, negative a failed probe
};

// The servers the program talks to and which entry serves each role. The
// built-in entries sit under the reserved ".invalid" domain until a service
// exists. A base URL (from the environment variable VIRETA_SERVER, or a
// "cdn_name0" setting that holds an http:// or https:// address) points every
// role at that one server.
class ServerConfig {
public:
    using Entry = ServerEntry;
    static constexpr const char* kOverrideVariable = "VIRETA_SERVER";
    static constexpr const char* kMainName = "Main - Global";
    static constexpr const char* kBackupName = "Backup - China";
    static constexpr int kProbedEntries = 2;

    // Creates the list on first use, then probes the two API servers.
    static ServerConfig* getInstance();
    static void destroyInstance();
    // The "Referer" value of every request: the web site's address.
    static std::string refererUrl();
    static bool isBaseUrl(const std::string& text);

    void probe();
    // An entry name selects that entry for its group's role; a base URL points
    // every role at it.
    void selectServer(const std::string& name);
    void setServer(uint8_t role, ServerEntry* entry);
    std::vector<ServerEntry*> listServers(int32_t group) const;
    void listServers(std::vector<ServerEntry*>& out, int32_t group) const { out = listServers(group); }
    ServerEntry* getServer(uint8_t role) const;
    std::string getServerUrl(uint8_t role) const;
    // Appended by the server notice; takes no role until selected.
    ServerEntry* addEntry(const std::string& name, const std::string& baseUrl, int32_t group);
    // Every role served by one base URL (a trailing "/" is added when missing).
    void pointAllRolesAt(const std::string& baseUrl);
    // The storage address that receives chart uploads.
    std::string getUploadUrl() const;
    size_t entryCount() const { return _entries.size(); }
    ServerEntry* entryAt(size_t index) const { return index < _entries.size() ? _entries[index] : nullptr; }

    ServerConfig(const ServerConfig&) = delete;
    ServerConfig& operator=(const ServerConfig&) = delete;

private:
    ServerConfig();
    ~ServerConfig();
    void onProbeResponse(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);

    std::vector<ServerEntry*> _entries;
    std::map<uint8_t, ServerEntry*> _roles;
};
