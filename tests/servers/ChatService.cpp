// The chat side of the test service: the login line, 11-byte frames,
// heartbeats and channel traffic on one raw socket per client.
#include "Session.pb.h"
#include "TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// The game's numeric version closes its login line: nothing else delimits it.
constexpr const char* kVersionTail = ",197639";
// Frame header size: a 4-byte sequence, one byte that header() always sets to 1, a 2-byte type
// with its low byte first, and a 4-byte body length.
constexpr size_t kHeader = 11;
// Largest body length consume() accepts from a client; a larger declared length closes the
// connection instead of waiting for that many bytes.
constexpr uint32_t kMaxBody = 64 * 1024;

// Per-connection state: the socket, bytes received but not yet consumed, and whether the login
// line has been seen; only logged-in clients get broadcasts.
struct Client {
    int fd;
    std::string buffer;
    bool loggedIn = false;
};

// Recursive because serve() holds it while consume() echoes a chat line through sendLine() and
// broadcast(), which lock it again on the same thread.
std::recursive_mutex s_clientsMutex;  // guards the list and every write
std::vector<Client> s_clients;
int s_listener = -1;
// Next frame sequence number, starting at 1 and raised by one for each header built.
uint32_t s_sequence = 1;

// memcpy writes sequence and length in host byte order, while the type is split by hand low byte
// first; type 1003 (0x03EB) puts 0xEB at byte 5 and 0x03 at byte 6.
std::string header(int type, uint32_t length) {
    char out[kHeader];
    uint32_t sequence = s_sequence++;
    memcpy(out, &sequence, 4);
    out[4] = 1;
    out[5] = static_cast<char>(type & 0xFF);
    out[6] = static_cast<char>((type >> 8) & 0xFF);
    memcpy(out + 7, &length, 4);
    return std::string(out, kHeader);
}

// Loops because send may take only part of the buffer; an error or zero return ends the write
// silently, and MSG_NOSIGNAL stops a closed peer from raising SIGPIPE.
void writeAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Sends raw bytes to every logged-in client.
void broadcastRaw(const std::string& bytes) {
    std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
    for (const Client& client : s_clients) {
        if (client.loggedIn) writeAll(client.fd, bytes);
    }
}

// A null message sends a header with length 0 and no body. The frame is built under the lock, so
// sequence numbers reach clients in the order frames are written.
void broadcast(int type, const google::protobuf::MessageLite* message) {
    std::string body = message ? message->SerializeAsString() : std::string();
    std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
    std::string frame = header(type, static_cast<uint32_t>(body.size())) + body;
    for (const Client& client : s_clients) {
        if (client.loggedIn) writeAll(client.fd, frame);
    }
}

// Chat lines go out as type 1003 unless the caller picks another (notices use 1004), stamped with
// the current time in seconds.
void sendLine(uint32_t channel, const std::string& text, uint32_t uid, const std::string& name, int type = 1003) {
    vtproto::SrvAddChat line;
    line.set_channel(channel);
    line.set_msg(text);
    line.mutable_sender()->set_uid(uid);
    line.mutable_sender()->set_username(name);
    line.set_time(static_cast<int64_t>(time(nullptr)));
    broadcast(type, &line);
}

// Handles what one client sent; false closes it.
bool consume(Client& client) {
    if (!client.loggedIn) {
        size_t end = client.buffer.find(kVersionTail);
        // Until the tail shows up, the client is kept only while fewer than 60 bytes have piled
        // up; a longer line without it closes the connection.
        if (end == std::string::npos) return client.buffer.size() < 60;
        // The stored login line includes the tail; any bytes after it stay in the buffer and are
        // read as frames in the same call.
        end += strlen(kVersionTail);
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().loginLines.push_back(client.buffer.substr(0, end));
            state().connectedClients++;
        }
        client.buffer.erase(0, end);
        client.loggedIn = true;
    }
    // Only whole frames are taken; a partial header or body stays buffered for the next recv.
    while (client.buffer.size() >= kHeader) {
        uint32_t length;
        memcpy(&length, client.buffer.data() + 7, 4);
        // The limit is checked before waiting for the body, so a huge declared length fails at
        // once.
        if (length > kMaxBody) return false;
        if (client.buffer.size() < kHeader + length) break;
        // Client frames are read by type and length alone; their sequence and byte 4 are ignored.
        int type = static_cast<unsigned char>(client.buffer[5]) | (static_cast<unsigned char>(client.buffer[6]) << 8);
        std::string body = client.buffer.substr(kHeader, length);
        client.buffer.erase(0, kHeader + length);
        // Type 1 counts a heartbeat and type 4 is a chat line; a chat body that fails to parse is
        // skipped without closing, and any other type is dropped.
        if (type == 1) {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().heartbeats++;
        } else if (type == 4) {
            vtproto::AddChat chat;
            if (!chat.ParseFromString(body)) continue;
            {
                std::lock_guard<std::mutex> lock(state().mutex);
                state().chatLines.push_back(chat.msg());
            }
            // The line is echoed to every logged-in client, the sender included, as uid 42 named
            // tester.
            sendLine(chat.channel(), chat.msg(), 42, "tester");
        }
    }
    return true;
}

// Runs forever on its own thread; the watch list is rebuilt each pass so accepted and removed
// clients show up, and the 50 ms timeout keeps that refresh going when idle.
void serve() {
    std::vector<pollfd> watched;
    char chunk[8192];
    for (;;) {
        watched.clear();
        {
            std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
            watched.push_back({s_listener, POLLIN, 0});
            for (const Client& client : s_clients) watched.push_back({client.fd, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), 50) <= 0) continue;
        if (watched[0].revents & POLLIN) {
            int fd = accept(s_listener, nullptr, nullptr);
            if (fd >= 0) {
                std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
                s_clients.push_back({fd, {}, false});
            }
        }
        for (size_t i = 1; i < watched.size(); ++i) {
            if (!watched[i].revents) continue;
            // recv happens before the lock; the client is then found by fd, not by position, since
            // watched[0] is the listener and an accept may have grown the list.
            ssize_t n = recv(watched[i].fd, chunk, sizeof chunk, 0);
            std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
            for (size_t c = 0; c < s_clients.size(); ++c) {
                if (s_clients[c].fd != watched[i].fd) continue;
                // A recv of 0 (peer closed) or an error closes the client, as does a false from
                // consume().
                bool keep = n > 0;
                if (keep) {
                    s_clients[c].buffer.append(chunk, static_cast<size_t>(n));
                    keep = consume(s_clients[c]);
                }
                if (!keep) {
                    // Only logged-in clients were counted in connectedClients, so only they lower
                    // it.
                    if (s_clients[c].loggedIn) {
                        std::lock_guard<std::mutex> stateLock(state().mutex);
                        state().connectedClients--;
                    }
                    ::close(s_clients[c].fd);
                    s_clients.erase(s_clients.begin() + static_cast<long>(c));
                }
                break;
            }
        }
    }
}

std::string value(const std::map<std::string, std::string>& params, const char* name, const char* fallback = "") {
    auto it = params.find(name);
    return it == params.end() ? fallback : it->second;
}

}  // namespace

// Listens on loopback only; with port 0 the system picks a free port, which getsockname reports
// back. Returns -1 when bind or listen fails; the serve thread is detached and never joined.
int startChat(int port) {
    s_listener = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(s_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(s_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s_listener, 16) != 0) {
        return -1;
    }
    socklen_t length = sizeof address;
    getsockname(s_listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread(serve).detach();
    return ntohs(address.sin_port);
}

// Returns false for an unknown action. The channel comes from atoi, so a missing or non-numeric
// value gives 0.
bool chatControl(const std::string& action, const std::map<std::string, std::string>& params) {
    uint32_t channel = static_cast<uint32_t>(atoi(value(params, "channel", "0").c_str()));
    if (action == "join") {
        vtproto::SrvJoinChannel join;
        join.set_channel(channel);
        join.set_name(value(params, "name"));
        broadcast(1001, &join);
    } else if (action == "quit") {
        vtproto::QuitChannel quit;
        quit.set_channel(channel);
        broadcast(1002, &quit);
    } else if (action == "say") {
        sendLine(channel, value(params, "text"), 7, value(params, "from", "friend"));
    } else if (action == "notice") {
        sendLine(channel, value(params, "text"), 0, "server", 1004);
    } else if (action == "refuse") {
        broadcast(1008, nullptr);
    } else if (action == "flood") {
        int rate = atoi(value(params, "rate", "1000").c_str());
        int seconds = atoi(value(params, "seconds", "10").c_str());
        // Each line is paced to an absolute time from start so sleep overruns do not add up: with
        // rate 1000, line i is due at start + (i + 1) ms. A rate of 0 gives no lines, so the
        // division never runs.
        std::thread([rate, seconds, channel] {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < rate * seconds; ++i) {
                sendLine(channel, "flood line " + std::to_string(i), 7, "friend");
                std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * (i + 1) / rate));
            }
        }).detach();
    } else if (action == "oversized") {
        // The header claims a body of 1 GiB (1u << 30) but only 4096 bytes follow.
        broadcastRaw(header(1003, 1u << 30) + std::string(4096, 'x'));
    } else if (action == "truncated") {
        // Declares a 100-byte body, sends 40, then shuts every socket so the rest never comes.
        broadcastRaw(header(1003, 100) + std::string(40, '\x12'));
        std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
        for (const Client& client : s_clients) shutdown(client.fd, SHUT_RDWR);
    } else if (action == "bad_utf8") {
        // channel 0 is not written; field 2 holds bytes that are not UTF-8.
        std::string body = std::string("\x12\x04\xff\xfe\xc3\x28", 6);
        broadcastRaw(header(1003, static_cast<uint32_t>(body.size())) + body);
    } else if (action == "drop") {
        std::lock_guard<std::recursive_mutex> lock(s_clientsMutex);
        // After the shutdown, serve() sees recv return 0 and closes and removes each client.
        for (const Client& client : s_clients) shutdown(client.fd, SHUT_RDWR);
    } else {
        return false;
    }
    return true;
}
