/*
 * Tests the single-instance mechanism built on a Unix-domain stream socket. socketPath picks a
 * socket path per data folder, listen claims it, handOver sends texts from a later start, and poll
 * drains whatever arrived on the listening side. SetUp gives each test a fresh runtime folder with
 * mode 0700 and exports it as XDG_RUNTIME_DIR before computing the path, and TearDown unsets the
 * variable again. Delivery goes through the socket, so receive polls repeatedly instead of reading
 * once.
 */
#include "SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestEnvironment.h"

using platform::SingleInstance;

namespace {

// Polls until texts arrive or a second has passed.
std::vector<std::string> receive(SingleInstance& instance) {
    // 100 tries with 10 ms sleeps bound the wait to about one second. An empty result therefore
    // means nothing arrived within that time.
    for (int i = 0; i < 100; ++i) {
        std::vector<std::string> texts = instance.poll();
        if (!texts.empty()) return texts;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = testenv::freshFolder("runtime");
        // The folder is made private before socketPath runs, because the path is expected inside
        // the runtime folder only when that folder is private.
        chmod(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        path = SingleInstance::socketPath(testenv::freshFolder("data"));
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    std::string runtime;
    std::string path;
};

TEST_F(SingleInstanceTest, TheSocketLivesInThePrivateRuntimeFolderPerDataFolder) {
    // rfind with position 0 can only match at the start, so a result of 0 means path begins with
    // the runtime folder.
    EXPECT_EQ(path.rfind(runtime, 0), 0u) << path;
    EXPECT_NE(path, SingleInstance::socketPath(testenv::freshFolder("other-data")));
    // A runtime folder others may enter is not used.
    chmod(runtime.c_str(), 0755);
    // Once the runtime folder is loosened to 0755, the path is expected to lie outside it. The
    // folder holding the fallback socket must have mode 0700.
    std::string fallback = SingleInstance::socketPath("/some/data/");
    EXPECT_EQ(fallback.find(runtime), std::string::npos) << fallback;
    struct stat info {};
    // The substring up to the last '/' is the folder that holds the socket.
    ASSERT_EQ(stat(fallback.substr(0, fallback.rfind('/')).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsTextsToTheFirst) {
    SingleInstance first;
    ASSERT_TRUE(first.listen(path));
    SingleInstance second;
    // While first is listening, a second listen on the same path must fail. That failure is how a
    // later start learns it should hand over its texts instead.
    EXPECT_FALSE(second.listen(path));
    ASSERT_TRUE(SingleInstance::handOver(path, {"/songs/pack.osz", "vireta://download/7", "Vireta_Shutdown"}));
    EXPECT_EQ(receive(first), (std::vector<std::string>{"/songs/pack.osz", "vireta://download/7", "Vireta_Shutdown"}));
    // An empty handover still connects successfully, but poll gives nothing back.
    ASSERT_TRUE(SingleInstance::handOver(path, {}));
    EXPECT_TRUE(receive(first).empty());
}

TEST_F(SingleInstanceTest, ADeadInstancesSocketIsTakenOver) {
    {
        // A socket file left behind with nobody listening.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding creates the socket file on disk. Closing without listen leaves a stale file that
        // refuses connections, like the one a crashed instance would leave behind.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    // Handing over to the stale socket fails. listen must then replace the file, and the new
    // socket file is expected to be 0600.
    EXPECT_FALSE(SingleInstance::handOver(path, {"/x.osz"}));
    SingleInstance instance;
    EXPECT_TRUE(instance.listen(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SingleInstanceTest, OversizedOrCutMessagesGiveNothing) {
    SingleInstance first;
    ASSERT_TRUE(first.listen(path));
    // Too long: cut to the limit, so its texts never arrive whole.
    SingleInstance::handOver(path, {std::string(SingleInstance::kMaxMessage, 'a'), "/x.osz"});
    // A text without its end mark was cut short.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // This connects directly, with no handOver, so the raw bytes can be chosen by the test.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The 15 bytes are "/whole.osz" (10), one NUL and "/cut" (4). The literal's own final NUL is
    // not sent, so "/cut" has no end mark.
    ASSERT_EQ(send(fd, "/whole.osz\0/cut", 15, 0), 15);
    close(fd);
    // Only "/whole.osz" is expected. The oversized handover sent earlier, whose first text alone
    // fills kMaxMessage, contributes no text at all.
    std::vector<std::string> texts = receive(first);
    EXPECT_EQ(texts, std::vector<std::string>{"/whole.osz"});
}

TEST_F(SingleInstanceTest, ASilentClientIsDroppedWithoutBlocking) {
    SingleInstance first;
    ASSERT_TRUE(first.listen(path));
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // The client connects but never writes anything.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(first.poll().empty());
    // poll must give up on the silent client within 100 ms instead of waiting for data.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    close(fd);
}

}  // namespace
