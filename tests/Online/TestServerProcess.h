#pragma once
#include <httplib.h>

#include <functional>
#include <string>

// Starts vireta-test-server on 127.0.0.1 with free ports for one test
// program, and talks to its control routes. Tests reach no other address.
class TestServerProcess {
public:
    static TestServerProcess& shared();

    int httpPort() const { return _httpPort; }
    int chatPort() const { return _chatPort; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_httpPort) + "/"; }

    void setFault(const std::string& name, long value = 1);
    // Replies of the route ("quests", "task", "config", "like") carry this data text
    // instead of their own, until clearFaults.
    void setReplyData(const std::string& route, const std::string& text);
    void clearFaults();
    void chat(const std::string& action, const httplib::Params& params = {});
    // The server's recorded state as JSON text.
    std::string stateJson();
    // How often the server has served a route so far.
    int hits(const std::string& route);

    ~TestServerProcess();

private:
    TestServerProcess();
    int _pid = -1;
    int _httpPort = 0;
    int _chatPort = 0;
};

// Frees every online singleton, the notification centre and the main-thread
// queue, so the next test starts from fresh ones.
void resetOnlineServices();

// The start of every online test: the shared test server with its faults
// cleared, every server role pointed at it and the online services fresh.
TestServerProcess& useCleanTestServer();

// Runs the main-thread queues (engine scheduler and notification queue) until
// the condition holds or the time-out passes; true when it held.
bool pumpUntil(const std::function<bool()>& condition, double timeoutSeconds = 10.0);

// Runs the main-thread queues for the given wall time.
void pumpFor(double seconds);
