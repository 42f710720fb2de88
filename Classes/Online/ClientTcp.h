#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace google::protobuf {
class MessageLite;
}
class ITCPLayer;
struct SocketEntry;

// Chat frame types.
enum ChatFrameType : int32_t {
    kFrameHeartbeat = 1,
    kFrameAddChat = 4,
    kFrameNoReply = 6,
    kFrameServerFirst = 1000,
    kFrameJoinChannel = 1001,
    kFrameQuitChannel = 1002,
    kFrameChatLine = 1003,
    kFrameChatNotice = 1004,
    kFrameRoomList = 1005,
    kFrameLoginRefused = 1008,
    kFrameIgnored = 1009,
};

// Events on notification key 2 besides received frame types.
enum ChatSessionEvent : int32_t {
    kChatConnected = 0,
    kChatAttemptFailed = -1,
    kChatDisconnected = -2,
};

// One received frame, posted on notification key 2 with its type as code.
struct TcpMessage {
    int32_t type = 0;
    uint32_t sequence = 0;
    std::unique_ptr<google::protobuf::MessageLite> message;
};

// The chat service's single TCP connection: the login line, then 11-byte
// little-endian framed protobuf messages, heartbeats every 20 s, and a
// growing back-off after every loss. The socket thread only parses frames
// into a locked queue; everything else runs on the main thread.
class ClientTcp {
public:
    static constexpr size_t kHeaderSize = 11;
    // Frames with a longer body close the connection.
    static constexpr uint32_t kMaxBody = 64 * 1024;
    static constexpr size_t kMaxQueuedFrames = 65536;
    static constexpr double kHeartbeatMs = 20000;
    static constexpr uint16_t kDefaultPort = 10086;
    static constexpr float kPumpInterval = 0.1f;
    static constexpr const char* kPumpKey = "client_tcp";

    static ClientTcp* getInstance();
    // Stops the socket thread and closes the connection (program exit and tests).
    static void destroyInstance();

    void setServer(const std::string& text);
    void setLoginInfo(int32_t userId, const std::string& sessionKey);
    void connect();
    void close();
    bool isConnected() const { return _socket != -1; }
    // Takes ownership of the message (null sends an empty body). True when the
    // frame went out; false when it was queued for the next connection or refused.
    bool send(int32_t type, google::protobuf::MessageLite* message);
    void update(float elapsed);

    // The back-off delay in ms after the given number of losses in a row.
    static double backoffMs(uint8_t attempt);
    // Writes the frame header of a body of `size` bytes.
    static void writeHeader(char* out, uint32_t sequence, int32_t type, uint32_t size);

    const std::string& getHost() const { return _host; }
    uint16_t getPort() const { return _port; }
    const std::string& getLoginLine() const { return _loginLine; }
    double getReconnectDeadline() const { return _reconnectDeadline; }
    double getClock() const { return _clock; }
    uint8_t getAttempts() const { return _attempts; }
    uint32_t getNextSequence() const { return _sequence; }
    size_t pendingCount();

    // Socket-layer callbacks (socket thread).
    static int32_t TCP_ReceiveData(int32_t socket, const char* data, int32_t count);
    static int32_t TCP_SendDone(int32_t socket);
    static int32_t TCP_AcceptClient(int32_t socket, uint16_t port, const char* address);
    static int32_t TCP_ConnectServer(int32_t socket, bool success);
    static int32_t TCP_CloseSocket(int32_t socket, SocketEntry* entry);

    ClientTcp(const ClientTcp&) = delete;
    ClientTcp& operator=(const ClientTcp&) = delete;

private:
    struct TcpPending {
        int32_t type;
        google::protobuf::MessageLite* message;
    };

    ClientTcp();
    ~ClientTcp();
    void onConnected(int32_t socket);
    void scheduleReconnect();
    // The connection broke while writing: close it and start the back-off.
    void dropConnection();
    bool writeFrame(int32_t type, google::protobuf::MessageLite* message);
    void dispatch(TcpMessage& record);
    static void runOnMain(void (*step)(ClientTcp*, int32_t), int32_t socket);

    std::recursive_mutex _pendingMutex;
    std::deque<TcpPending> _pending;
    std::unique_ptr<ITCPLayer> _layer;
    int32_t _socket = -1;
    // An attempt is under way: a second connect() would open a second socket.
    bool _connecting = false;
    std::vector<char> _sendBuffer;
    uint32_t _sequence = 1;
    uint8_t _attempts = 0;
    double _clock = 0;
    double _heartbeatDeadline = -1;
    double _reconnectDeadline = -1;
    std::string _loginLine;
    std::string _host;
    uint16_t _port = 0;
    unsigned _generation = 0;
};
