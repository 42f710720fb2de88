#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// State shared by the HTTP side and the chat side of the test server, and the
// fault switches that tests set through the control routes.
struct ServerState {
    std::mutex mutex;
    std::map<std::string, long> faults;  // name -> value; absent = off
    // route -> the data text its replies carry instead of their own (hostile replies)
    std::map<std::string, std::string> replacedData;
    std::map<std::string, int> hits;    // route -> requests served
    std::vector<std::string> sessions;  // issued session keys
    std::vector<std::string> submissions;
    std::vector<std::string> uploads;
    std::vector<std::string> chatLines;
    std::vector<std::string> loginLines;
    int heartbeats = 0;
    int connectedClients = 0;  // chat clients past their login line
    int chatPort = 0;
    std::string filesRoot;  // generated chart packs: <root>/<sid>/<uid>/<file>

    long fault(const std::string& name, long fallback = 0) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = faults.find(name);
        return it == faults.end() ? fallback : it->second;
    }
    bool hasFault(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        return faults.count(name) != 0;
    }
    // The route's data text: the one a test put in, else its own.
    std::string dataFor(const std::string& route, const std::string& own) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = replacedData.find(route);
        return it == replacedData.end() ? own : it->second;
    }
    void hit(const std::string& route) {
        std::lock_guard<std::mutex> lock(mutex);
        hits[route]++;
    }
};

ServerState& state();

// The chat side: a listening socket on 127.0.0.1 and one thread serving it.
int startChat(int port);
// Control actions of the chat side; false for an unknown action.
bool chatControl(const std::string& action, const std::map<std::string, std::string>& params);

// Chart packs generated at start: song ids 1..kSongCount, chart ids sid*10+1
// ("chart.vc") and sid*10+3 (a second chart of the song, "hard.vc").
constexpr int kSongCount = 25;
constexpr int kUploaderBase = 100;
constexpr int kFirstChart = 1;
constexpr int kSecondChart = 3;
void generatePacks(const std::string& root);
std::string md5Hex(const std::string& bytes);
std::string chartText(int sid, int chart = kFirstChart);
std::string audioBytes(int sid);

// The song catalogue: a page of song rows (an array) for the query (mode -1:
// every mode), or the hostile list a fault switch asks for; cover pictures.
int songMode(int sid);
long songUptime(int sid);
std::string songListData(const std::string& word, long mode, long start);
std::string coverPng(int sid);
