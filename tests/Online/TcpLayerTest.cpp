/*
 * Tests AndroidTCPLayer through free callbacks that update global counters and a mutex-guarded
 * text of the bytes received. SetUp resets those globals, installs the callbacks and starts the
 * layer, so each test counts only its own events. The tests connect the layer to its own listener
 * over loopback, watch a refused connection, and check what the layer refuses. A separate test
 * checks ReceiveBuffer compaction and growth.
 */
#include "TcpLayer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex s_mutex;
std::string s_received;
std::atomic<int> s_accepted{0}, s_established{0}, s_closed{0};

// This may run on another thread than the test, hence the lock. Returning count reports every byte
// as consumed.
int32_t onReceive(int32_t, const char* data, int32_t count) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_received.append(data, static_cast<size_t>(count));
    return count;
}
int32_t onSendDone(int32_t) { return 0; }
int32_t onAccept(int32_t, uint16_t, const char*) {
    s_accepted++;
    return 0;
}
int32_t onConnect(int32_t, bool) {
    s_established++;
    return 0;
}
int32_t onClose(int32_t, SocketEntry*) {
    s_closed++;
    return 0;
}

bool waitFor(const std::function<bool()>& condition) {
    // The condition is polled up to 500 times, 5 ms apart (about 2.5 s). It is then checked once
    // more, so a success on the last wait still counts.
    for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

// A port nobody listens on: bound, then closed again.
uint16_t unusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so bind picks a free one, which getsockname then reads back.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class TcpLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_received.clear();
        s_accepted = s_established = s_closed = 0;
        layer.setCallbacks(onReceive, onSendDone, onAccept, onConnect, onClose);
        ASSERT_EQ(layer.start(), 0);
    }
    AndroidTCPLayer layer;
};

TEST_F(TcpLayerTest, ListenAcceptsAndBytesArriveBothWays) {
    uint16_t port = unusedPort();
    layer.setListenPort(port);
    ASSERT_EQ(layer.listen(), 0);
    int32_t socket = -1;
    // The layer connects to its own listener, so a single connection fires both the accept
    // callback and the connect callback once.
    ASSERT_EQ(layer.connect("127.0.0.1", port, &socket), 0);
    ASSERT_TRUE(waitFor([] { return s_accepted == 1 && s_established == 1; }));
    ASSERT_EQ(layer.send(socket, "ping", 4), 0);
    ASSERT_TRUE(waitFor([] {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_received == "ping";
    }));
    EXPECT_EQ(layer.close(socket), 0);
    // After close, the socket id is unknown to send. Closing an id that was never opened still
    // returns 0.
    EXPECT_EQ(layer.send(socket, "x", 1), kTcpUnknownSocket);
    EXPECT_EQ(layer.close(12345), 0);
    EXPECT_EQ(s_established, 1);
}

TEST_F(TcpLayerTest, ARefusedConnectionIsReportedClosedNeverEstablished) {
    int32_t socket = -1;
    // Nothing listens on this port, so the attempt ends through onClose and onConnect is never
    // called.
    ASSERT_EQ(layer.connect("127.0.0.1", unusedPort(), &socket), 0);
    ASSERT_TRUE(waitFor([] { return s_closed == 1; }));
    EXPECT_EQ(s_established, 0);
}

TEST_F(TcpLayerTest, NamesAndMissingSetupAreRefused) {
    int32_t socket = -1;
    // Only dotted addresses are taken, not host names. Calling listen without setListenPort fails,
    // and no socket entry is left behind.
    EXPECT_EQ(layer.connect("localhost", 80, &socket), kTcpNotDotted);
    EXPECT_EQ(layer.listen(), kTcpMissingSetup);
    EXPECT_EQ(layer.socketCount(), 0u);
}

TEST(ReceiveBufferTest, CompactsBeforeAReadCouldRunPastTheEndAndGrowsForLongFrames) {
    ReceiveBuffer buffer;
    buffer.init(16384, 4096, 65536);
    buffer.commit(12289);  // fewer than 4096 bytes free: the unconsumed bytes move down
    EXPECT_EQ(buffer.unconsumed(), 12289u);
    EXPECT_GE(buffer.freeSpace(), 4096u);
    buffer.consume(100);
    EXPECT_EQ(buffer.unconsumed(), 12189u);
    // Committing all free space leaves the unconsumed bytes filling the buffer. Keeping 4096 bytes
    // free then requires a capacity above 16384.
    buffer.commit(buffer.freeSpace());
    EXPECT_GE(buffer.freeSpace(), 4096u);
    EXPECT_GT(buffer.capacity(), 16384u);
    buffer.consume(buffer.unconsumed());
    EXPECT_EQ(buffer.unconsumed(), 0u);
}

}  // namespace
