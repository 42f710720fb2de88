// vireta-test-server: the stand-in online service for tests and local trials.
// Serves the HTTP API, chart packs, upload storage and the chat session on
// 127.0.0.1 only. Prints "http=<port> chat=<port>" once it listens.
//
//   vireta-test-server [--port N] [--chat-port N] [--files DIR]
//
// Port 0 (the default) takes a free port.
#include "ApiRoutes.h"
#include "TestServer.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

ServerState& state() {
    static ServerState s;
    return s;
}

int main(int argc, char** argv) {
    int port = 0;
    int chatPort = 0;
    // SIGTERM and SIGINT stop the server through one waiting thread, so the
    // folder of generated packs is removed on the way out.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::string files;
    bool ownFiles = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--port")) port = atoi(argv[i + 1]);
        if (!strcmp(argv[i], "--chat-port")) chatPort = atoi(argv[i + 1]);
        if (!strcmp(argv[i], "--files")) files = argv[i + 1];
    }
    if (files.empty()) {
        const char* temporary = getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/vireta-test-server-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            fprintf(stderr, "cannot make a folder for the chart packs\n");
            return 1;
        }
        files = pattern;
        ownFiles = true;
    }
    state().filesRoot = files;
    generatePacks(files);
    state().chatPort = startChat(chatPort);
    if (state().chatPort < 0) {
        fprintf(stderr, "cannot listen for chat on 127.0.0.1:%d\n", chatPort);
        return 1;
    }
    httplib::Server server;
    addRoutes(server);
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) {
        fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::thread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    }).detach();
    printf("http=%d chat=%d\n", bound, state().chatPort);
    fflush(stdout);
    server.listen_after_bind();
    if (ownFiles) std::filesystem::remove_all(files);
    return 0;
}
