/*
 * Tests ClientDownload against the test server: whole transfers, early reports for existing
 * targets, failures, concurrency limits, cancellation and recovery after a killed transfer. Each
 * test gets a fresh folder, and add queues one file whose callback stores its result code under a
 * slot in codes. Tests wait on codes.count(slot) and expect code 0 for success. Server faults set
 * per case shape a failure or slow the transfers, and serverHits("file") counts the requests a
 * download made. partialPath names the file a transfer writes before completion, and the tests
 * check it is gone at the end.
 */
#include "OnlineFixture.h"

#include "TestEnvironment.h"

#include <sys/stat.h>

#include <fstream>

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

long sizeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The exact size of song 3's chart-103 audio as served; a whole transfer must match it.
constexpr long kAudioBytesOfSong3 = 4096 + 300;

class DownloadTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        folder = testenv::freshFolder("download");
    }

    // Queues one download; its result lands in codes[slot].
    void add(const std::string& file, const std::string& target, int slot, void* owner = nullptr) {
        auto* task = new ClientDownload::FileInfo();
        task->path = target;
        // slot is captured by value, so each task writes only its own entry.
        task->callback = [this, slot](int code, ClientDownload::FileInfo*) { codes[slot] = code; };
        ClientDownload::getInstance()->addTask(server->baseUrl() + file, owner, task);
    }

    std::string folder;
    std::map<int, int> codes;
};

TEST_F(DownloadTest, AFileArrivesWholeUnderItsNameAndNothingElseRemains) {
    std::string target = folder + "audio.ogg";
    add("3/103/audio.ogg", target, 0);
    ASSERT_TRUE(pumpUntil([&] { return codes.count(0) != 0; }));
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(sizeOf(target), kAudioBytesOfSong3);
    EXPECT_FALSE(exists(ClientDownload::partialPath(target)));
}

TEST_F(DownloadTest, AnExistingTargetIsReportedAtOnceWithoutARequest) {
    std::string target = folder + "present.ogg";
    // The target already exists, so addTask reports code 0 before any pumping and the server sees
    // no request.
    std::ofstream(target) << "here";
    int before = serverHits("file");
    add("3/103/audio.ogg", target, 0);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(serverHits("file"), before);
}

struct FailureCase {
    const char* fault;
    long value;
    const char* file;
    int expected;
};

// Every failure leaves neither the target nor its partial file behind.
TEST_F(DownloadTest, FailedTransfersEndWithTheirCodeAndLeaveNoFile) {
    // Each fault makes the transfer fail with kHttpError. The hit difference of 3 shows each
    // failed file is requested three times.
    const FailureCase cases[] = {
        {"none", 0, "3/103/missing.ogg", ClientDownload::kHttpError},
        {"file_status", 500, "3/103/audio.ogg", ClientDownload::kHttpError},
        {"file_wrong_length", 1, "3/103/audio.ogg", ClientDownload::kHttpError},
        {"file_no_length", 1, "3/103/audio.ogg", ClientDownload::kHttpError},
        {"file_reset", 1, "3/103/audio.ogg", ClientDownload::kHttpError},
    };
    int slot = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.fault);
        server->clearFaults();
        server->setFault(c.fault, c.value);
        std::string target = folder + "failed" + std::to_string(slot) + ".ogg";
        int before = serverHits("file");
        add(c.file, target, slot);
        ASSERT_TRUE(pumpUntil([&] { return codes.count(slot) != 0; }));
        EXPECT_EQ(codes[slot], c.expected);
        EXPECT_EQ(serverHits("file") - before, 3);
        EXPECT_FALSE(exists(target));
        EXPECT_FALSE(exists(ClientDownload::partialPath(target)));
        slot++;
    }
}

TEST_F(DownloadTest, TasksAddedWhileIdleStartOneThenTwoAtATime) {
    // slow_ms keeps transfers running long enough to observe: right after adding, one runs, and
    // after the first finishes, two run.
    server->setFault("slow_ms", 100);
    add("1/101/audio.ogg", folder + "a", 0);
    add("2/102/audio.ogg", folder + "b", 1);
    add("3/103/audio.ogg", folder + "c", 2);
    EXPECT_EQ(ClientDownload::getInstance()->runningCount(), 1);
    ASSERT_TRUE(pumpUntil([&] { return codes.count(0) != 0; }));
    EXPECT_EQ(ClientDownload::getInstance()->runningCount(), 2);
    ASSERT_TRUE(pumpUntil([&] { return codes.size() == 3; }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(codes[i], 0);
}

TEST_F(DownloadTest, AHundredQueuedDownloadsRunTwoAtATimeAndAllFinish) {
    int owner = 0;
    for (int i = 0; i < 100; ++i)
        add(std::to_string(i % 25 + 1) + "/" + std::to_string(101 + i % 25) + "/audio.ogg",
            folder + "many" + std::to_string(i), i, &owner);
    // most records the peak number of transfers running at once, which may never exceed
    // kMaxRunning.
    int most = 0;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil(
        [&] {
            most = std::max(most, ClientDownload::getInstance()->runningCount());
            return codes.size() == 100;
        },
        60));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_LE(most, ClientDownload::kMaxRunning);
    for (const auto& [slot, code] : codes) EXPECT_EQ(code, 0) << slot;
}

TEST_F(DownloadTest, ADownloadKilledMidwayLeavesNothingALaterStartTakesAsFinished) {
    std::string target = folder + "killed.ogg";
    // Stale partial bytes exist before the start. Destroying the downloader midway reports
    // kCancelled at once and leaves neither file.
    std::ofstream(ClientDownload::partialPath(target)) << "stale bytes of an earlier crash";
    server->setFault("file_stall_ms", 3000);
    add("3/103/audio.ogg", target, 0);
    pumpFor(0.3);
    ClientDownload::destroyInstance();
    EXPECT_EQ(codes[0], ClientDownload::kCancelled);
    cocos2d::network::HttpClient::destroyInstance();
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(ClientDownload::partialPath(target)));

    server->clearFaults();
    // Even with stale partial bytes present again, the next run ends with the exact size, so the
    // partial content is not taken as already downloaded.
    std::ofstream(ClientDownload::partialPath(target)) << "stale";
    add("3/103/audio.ogg", target, 1);
    ASSERT_TRUE(pumpUntil([&] { return codes.count(1) != 0; }));
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(sizeOf(target), kAudioBytesOfSong3);
}

TEST_F(DownloadTest, CancellingAnOwnersTasksReportsThemCancelled) {
    server->setFault("slow_ms", 200);
    int owner = 0, other = 0;
    add("1/101/audio.ogg", folder + "x", 0, &owner);
    add("2/102/audio.ogg", folder + "y", 1, &owner);
    add("3/103/audio.ogg", folder + "z", 2, &other);
    // cancelByOwner reports both tasks of owner as cancelled before returning. The other owner's
    // task still completes, and no file x is written.
    ClientDownload::getInstance()->cancelByOwner(&owner);
    EXPECT_EQ(codes[0], ClientDownload::kCancelled);
    EXPECT_EQ(codes[1], ClientDownload::kCancelled);
    ASSERT_TRUE(pumpUntil([&] { return codes.count(2) != 0; }));
    EXPECT_EQ(codes[2], 0);
    EXPECT_FALSE(exists(folder + "x"));
}

}  // namespace
