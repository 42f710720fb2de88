/*
 * Runs one test server process for the whole test program, plus helpers that drive it and the
 * client's main-thread queues. The constructor forks and execs the server with port 0 for both
 * HTTP and chat. It reads the chosen ports from the first line the server prints on a pipe, and
 * the destructor terminates and reaps the process. Control methods each open a short-lived HTTP
 * client to the server's "/_control" routes. useCleanTestServer clears faults, points the override
 * variable at the server and rebuilds the online singletons. pumpUntil and pumpFor advance the
 * engine scheduler and MainThreadQueue in real time.
 */
#include "TestServerProcess.h"

#include "AccountInfo.h"
#include "ChatManager.h"
#include "ClientDownload.h"
#include "ClientTcp.h"
#include "ClientUpload.h"
#include "HttpClient.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "ServerConfig.h"
#include "ServerNotice.h"
#include "ViretaClientHttp.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

TestServerProcess& TestServerProcess::shared() {
    // A function-local static is built on first use and destroyed at program exit, so every test
    // shares one server. If the constructor throws, the next call tries again.
    static TestServerProcess server;
    return server;
}

TestServerProcess::TestServerProcess() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    const pid_t parent = getpid();
    _pid = fork();
    if (_pid == 0) {
        // The server ends with the test program, also when that crashes or is
        // killed: a server left behind would hold ctest's output pipe open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, the death signal would never come, so the
        // child leaves at once.
        if (getppid() != parent) _exit(0);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Port 0 lets the server choose free ports. Its stdout now goes into the pipe, where it
        // reports them.
        execl(VIRETA_TEST_SERVER, VIRETA_TEST_SERVER, "--port", "0", "--chat-port", "0", nullptr);
        // This is reached only if execl fails. The parent then reads end-of-file, and fscanf
        // fails.
        _exit(127);
    }
    // The parent drops its write end, so the pipe reports end-of-file once the child has exited or
    // closed stdout.
    close(out[1]);
    FILE* reader = fdopen(out[0], "r");
    // Both numbers must parse from a line such as "http=41000 chat=41001". Otherwise construction
    // throws.
    if (!reader || fscanf(reader, "http=%d chat=%d", &_httpPort, &_chatPort) != 2) {
        throw std::runtime_error("the test server did not start");
    }
    fclose(reader);
}

TestServerProcess::~TestServerProcess() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        // waitpid reaps the child, so no zombie process is left behind.
        waitpid(_pid, nullptr, 0);
    }
}

void TestServerProcess::setFault(const std::string& name, long value) {
    httplib::Client client("127.0.0.1", _httpPort);
    // The reply is not checked, and a failed POST passes silently.
    client.Post("/_control/fault", httplib::Params{{"name", name}, {"value", std::to_string(value)}});
}

void TestServerProcess::setReplyData(const std::string& route, const std::string& text) {
    httplib::Client client("127.0.0.1", _httpPort);
    client.Post("/_control/data", httplib::Params{{"route", route}, {"text", text}});
}

void TestServerProcess::clearFaults() { setFault("clear", 0); }

void TestServerProcess::chat(const std::string& action, const httplib::Params& params) {
    httplib::Client client("127.0.0.1", _httpPort);
    httplib::Params all = params;
    // The action is added to a copy, so the caller's parameters stay unchanged.
    all.emplace("action", action);
    client.Post("/_control/chat", all);
}

std::string TestServerProcess::stateJson() {
    httplib::Client client("127.0.0.1", _httpPort);
    auto result = client.Get("/_control/state");
    // An empty string is returned when no response arrived.
    return result ? result->body : std::string();
}

int TestServerProcess::hits(const std::string& route) {
    std::string json = stateJson();
    size_t at = json.find("\"" + route + "\": ");
    // The key text is a quote, the route, a quote, a colon and a space, which is route.size() + 4
    // characters. For "storage" that is 11, so atoi starts at the count's first digit. A route
    // that is absent counts as 0.
    return at == std::string::npos ? 0 : atoi(json.c_str() + at + route.size() + 4);
}

TestServerProcess& useCleanTestServer() {
    TestServerProcess& server = TestServerProcess::shared();
    server.clearFaults();
    // The override is set before the reset, so no singleton built before it survives into the
    // test.
    setenv(ServerConfig::kOverrideVariable, server.baseUrl().c_str(), 1);
    resetOnlineServices();
    return server;
}

void resetOnlineServices() {
    ClientTcp::destroyInstance();
    ChatManager::destroyInstance();
    ViretaClientHttp::destroyInstance();
    ClientUpload::destroyInstance();
    ClientDownload::destroyInstance();
    cocos2d::network::HttpClient::destroyInstance();
    ServerConfig::destroyInstance();
    ServerNotice::destroyInstance();
    AccountInfo::destroyInstance();
    Notification::destroyInstance();
    // Clearing the queue last drops main-thread work left behind by the freed services.
    MainThreadQueue::getInstance().clear();
}

namespace {

void pumpOnce(float dt) {
    cocos2d::Director::getInstance()->getScheduler()->update(dt);
    MainThreadQueue::getInstance().pump(dt);
}

}  // namespace

bool pumpUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!condition()) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - start).count() > timeoutSeconds) return false;
        // dt is the real time since the previous pump, so scheduled timers advance as they would
        // in the running game.
        pumpOnce(std::chrono::duration<float>(now - last).count());
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void pumpFor(double seconds) {
    // The condition never holds, so this always runs for the full time, and the false result is
    // ignored.
    pumpUntil([] { return false; }, seconds);
}
