#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Result codes of the socket layer (0 is success).
enum TcpResult : int32_t {
    kTcpMissingSetup = 2,
    kTcpSocketFailed = 4098,
    kTcpBindFailed = 4099,
    kTcpListenFailed = 4100,
    kTcpAcceptFailed = 4102,
    kTcpReadFailed = 4103,
    kTcpConnectFailed = 4104,
    kTcpWriteFailed = 4105,
    kTcpFlagsFailed = 4109,
    kTcpNonBlockingFailed = 4110,
    kTcpNotDotted = 4111,
    kTcpUnknownSocket = 4112,
};

struct SocketEntry {
    enum State { kListening = 0, kConnecting = 1, kConnected = 2 };
    int32_t descriptor = -1;
    State state = kConnecting;
    bool sendCompleted = false;
};

// Received bytes of the layer's sockets: reads land at the write pointer, the
// owner consumes from the read pointer. Once fewer than `threshold` bytes are
// free the unconsumed bytes move to the start of the other buffer; when they
// fill most of it the buffers grow, up to a limit.
class ReceiveBuffer {
public:
    void init(size_t capacity, size_t threshold, size_t maxCapacity);
    void release();
    char* writePointer() { return active() + _write; }
    char* readPointer() { return active() + _read; }
    size_t freeSpace() const { return _capacity - _write; }
    size_t unconsumed() const { return _write - _read; }
    size_t capacity() const { return _capacity; }
    void commit(size_t count);
    void consume(size_t count);

private:
    char* active() { return _useSecond ? _second.data() : _first.data(); }
    std::vector<char> _first;
    std::vector<char> _second;
    size_t _capacity = 0;
    size_t _maxCapacity = 0;
    size_t _write = 0;
    size_t _read = 0;
    size_t _threshold = 0;
    bool _useSecond = false;
};

// Non-blocking IPv4 TCP sockets served by one thread of the layer, which
// waits in poll() and reports through five process-wide callbacks.
class ITCPLayer {
public:
    // Bytes consumed (above 0), kWaitForMore to keep them for the next read,
    // or kCloseConnection to drop the socket (reported as closed).
    using ReceiveCallback = int32_t (*)(int32_t socket, const char* data, int32_t count);
    using SendDoneCallback = int32_t (*)(int32_t socket);
    using AcceptCallback = int32_t (*)(int32_t socket, uint16_t port, const char* address);
    using ConnectCallback = int32_t (*)(int32_t socket, bool success);
    using CloseCallback = int32_t (*)(int32_t socket, SocketEntry* entry);
    static constexpr int32_t kWaitForMore = -1;
    static constexpr int32_t kCloseConnection = -2;

    virtual ~ITCPLayer() = default;
    virtual int32_t start() = 0;
    virtual int32_t setCallbacks(ReceiveCallback receive, SendDoneCallback sendDone, AcceptCallback accept,
                                 ConnectCallback connect, CloseCallback close) = 0;
    virtual int32_t setListenPort(uint16_t port) = 0;
    virtual int32_t listen() = 0;
    virtual int32_t connect(const std::string& host, uint16_t port, int32_t* socket) = 0;
    // Writes every byte (waiting a bounded time while the socket is full):
    // 0, kTcpUnknownSocket, or kTcpWriteFailed when the bytes could not all go out.
    virtual int32_t send(int32_t socket, const char* data, int32_t count) = 0;
    // Closes without reporting the close.
    virtual int32_t close(int32_t socket) = 0;
};

class AndroidTCPLayer : public ITCPLayer {
public:
    static constexpr size_t kBufferCapacity = 16384;
    static constexpr size_t kCompactThreshold = 4096;
    static constexpr size_t kMaxBufferCapacity = 256 * 1024;
    static constexpr size_t kReadChunk = 4096;
    static constexpr int kPollMs = 20;
    static constexpr int kWriteWaitMs = 2000;

    AndroidTCPLayer();
    // Stops the thread and closes every socket still held.
    ~AndroidTCPLayer() override;
    int32_t start() override;
    int32_t setCallbacks(ReceiveCallback receive, SendDoneCallback sendDone, AcceptCallback accept,
                         ConnectCallback connect, CloseCallback close) override;
    int32_t setListenPort(uint16_t port) override;
    int32_t listen() override;
    int32_t connect(const std::string& host, uint16_t port, int32_t* socket) override;
    int32_t send(int32_t socket, const char* data, int32_t count) override;
    int32_t close(int32_t socket) override;
    size_t socketCount();

private:
    void run();
    void closeEntry(size_t index);
    SocketEntry* find(int32_t socket);
    void wake();

    std::recursive_mutex _lock;
    std::vector<SocketEntry*> _sockets;
    ReceiveBuffer _buffer;
    std::mutex _wakeMutex;
    std::condition_variable _wakeCondition;
    bool _woken = false;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    uint16_t _listenPort = 0;
};

ITCPLayer* createTcpLayer();
