// Load figures: the chat receiving 1,000 lines a second for 10 s, and 100
// queued downloads, both against the test server on 127.0.0.1.
#include "ApiRequest.h"
#include "ChatManager.h"
#include "ClientDownload.h"
#include "ClientTcp.h"
#include "HttpClient.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "ServerConfig.h"
#include "TestServerProcess.h"
#include "ViretaClientHttp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Reads the second field of /proc/self/statm (resident pages) and converts it to KiB at 4 KiB per
// page; it returns 0 when the file cannot be opened or both fields cannot be parsed.
long residentKb() {
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(statm);
    }
    return resident * 4;
}

// Points the client at the test server, signs in, and then opens the chat connection, blocking
// until each step has completed.
void signInAndConnect(TestServerProcess& server) {
    // The override variable is set before any request so that server configuration read later
    // resolves to the test server and not the default address.
    setenv(ServerConfig::kOverrideVariable, server.baseUrl().c_str(), 1);
    auto* client = ViretaClientHttp::getInstance();
    client->setBaseUrl(server.baseUrl());
    client->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99", nullptr);
    pumpUntil([&] { return client->isOnline(); });
    bool connected = false;
    // The observer flips the local flag only on the connected code; other chat session codes are
    // ignored.
    Notification::getInstance()->addObserver(&connected, kNotifyChatSession, [&](int code, void*) {
        if (code == kChatConnected) connected = true;
        return false;
    });
    // Makes sure the chat manager instance exists before the TCP connection is opened.
    ChatManager::getInstance();
    ClientTcp::getInstance()->connect();
    pumpUntil([&] { return connected; });
}

// One 60 fps frame loop while the server floods channel 0; each frame's
// ClientTcp::update (the chat work of the main thread) is timed.
void ChatFlood(benchmark::State& state) {
    TestServerProcess& server = TestServerProcess::shared();
    signInAndConnect(server);
    size_t lines = 0;
    Notification::getInstance()->addObserver(&lines, kNotifyChatChannel, [&](int, void*) {
        lines++;
        return true;
    });
    // The registered argument is 10, so a full run expects 10,000 lines and gives up after 15 s of
    // wall time.
    const int seconds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        lines = 0;
        long rssBefore = residentKb();
        server.chat("flood", {{"rate", "1000"}, {"seconds", std::to_string(seconds)}});
        double worst = 0, total = 0;
        size_t frames = 0, largest = 0;
        auto start = Clock::now(), last = start;
        // The loop ends either when every expected line has arrived or when the deadline of
        // seconds + 5 has passed, so a stalled flood cannot hang the benchmark.
        while (lines < static_cast<size_t>(1000 * seconds) &&
               std::chrono::duration<double>(Clock::now() - start).count() < seconds + 5) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            auto now = Clock::now();
            // dt is the real time since the previous frame, including the sleep, as a game loop
            // would pass it.
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            auto before = Clock::now();
            ClientTcp::getInstance()->update(dt);
            double spent = std::chrono::duration<double>(Clock::now() - before).count();
            worst = std::max(worst, spent);
            total += spent;
            frames++;
            largest = std::max(largest, ChatManager::getInstance()->getDefaultChannel()->size());
        }
        // Manual time is the sum of the update calls alone, so sleeps between frames are excluded
        // from the reported time.
        state.SetIterationTime(total);
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["worst_frame_ms"] = worst * 1000;
        state.counters["mean_frame_ms"] = frames ? total * 1000 / static_cast<double>(frames) : 0;
        state.counters["largest_channel"] = static_cast<double>(largest);
        // Difference in resident memory over the flood; it can be negative if pages were released.
        state.counters["rss_growth_kb"] = static_cast<double>(residentKb() - rssBefore);
    }
    // Destroying the singletons lets a later benchmark in the same process create fresh ones.
    ClientTcp::destroyInstance();
    ChatManager::destroyInstance();
    ViretaClientHttp::destroyInstance();
}
BENCHMARK(ChatFlood)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void HundredDownloads(benchmark::State& state) {
    TestServerProcess& server = TestServerProcess::shared();
    // The trailing slash lets each task path be the folder plus the task number.
    std::string folder = std::filesystem::temp_directory_path() / "vireta-bench-downloads/";
    for (auto _ : state) {
        // The folder is cleared before every iteration, so downloads from an earlier iteration
        // cannot already be present.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        int done = 0, failed = 0, most = 0;
        for (int i = 0; i < 100; ++i) {
            auto* task = new ClientDownload::FileInfo();
            task->path = folder + std::to_string(i);
            task->callback = [&](int code, ClientDownload::FileInfo*) {
                done++;
                // Any nonzero result code counts as a failure, but each callback counts towards
                // done.
                failed += code != 0;
            };
            // sid cycles through 1 to 25, so each of the 25 URLs is requested four times; for
            // example, i = 30 gives "6/106/audio.ogg".
            int sid = i % 25 + 1;
            ClientDownload::getInstance()->addTask(
                server.baseUrl() + std::to_string(sid) + "/" + std::to_string(100 + sid) + "/audio.ogg", nullptr, task);
        }
        pumpUntil(
            [&] {
                // The peak of concurrent downloads is sampled each time the predicate is checked.
                most = std::max(most, ClientDownload::getInstance()->runningCount());
                return done == 100;
            },
            120);
        // If the wait ends before all callbacks have run, finished is below 100.
        state.counters["finished"] = done;
        state.counters["failed"] = failed;
        state.counters["most_running"] = most;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(HundredDownloads)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
