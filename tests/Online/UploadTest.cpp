/*
 * Tests UploadManager and ClientUpload against the test server. SetUp copies the chart fixture and
 * two sound files into a fresh folder, loads the chart, and attaches it to a titled ChartSet. Each
 * onStatus call (status, a, b) is then appended to statuses. The tests cover the choice of upload
 * type, song creation, signed file uploads followed by confirmation, statuses for server faults,
 * files that are missing, and uploads without a session. Every check reads the recorded statuses
 * or the server's counters and state.
 */
#include "OnlineFixture.h"

#include "ChartReaderRegistry.h"
#include "ChartSet.h"
#include "TestEnvironment.h"
#include "UploadManager.h"
#include "VtChart.h"

#include <filesystem>

namespace {

struct Status {
    int status, a, b;
    // Equality compares all three fields, so the expectations can match a whole status triple.
    bool operator==(const Status& other) const { return status == other.status && a == other.a && b == other.b; }
};

class UploadTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        std::string folder = testenv::freshFolder("upload");
        for (const char* name : {"key.vc", "kick.ogg", "hat.wav"}) {
            std::filesystem::copy_file(std::string(VIRETA_FIXTURES) + "/chart/song/" + name, folder + name);
        }
        chart.reset(ChartReaderRegistry::instance().createForPath(folder + "key.vc"));
        ASSERT_TRUE(chart);
        ASSERT_EQ(chart->load((folder + "key.vc").c_str(), false), 0);
        set.record.set_title("Upload Song");
        set.record.set_artist("Uploader");
        chart->set = &set;
        manager = std::make_unique<UploadManager>();
        manager->onStatus = [this](int status, int a, int b) { statuses.push_back({status, a, b}); };
    }

    void TearDown() override {
        // The manager's callback writes into statuses, which is destroyed before manager in member
        // order. Freeing the manager here first means the callback can never write into a
        // destroyed vector.
        manager.reset();
        chart->set = nullptr;
        OnlineFixture::TearDown();
    }

    bool waitForStatus(int status, double seconds = 10) {
        // This holds once the wanted status appears anywhere in the list, not only last.
        return pumpUntil(
            [&] {
                for (const Status& s : statuses) {
                    if (s.status == status) return true;
                }
                return false;
            },
            seconds);
    }

    ChartSet set;
    std::unique_ptr<VtChart> chart;
    std::unique_ptr<UploadManager> manager;
    std::vector<Status> statuses;
};

TEST_F(UploadTest, UploadTypeFollowsWhatTheChartAlreadyHasOnline) {
    // With no sid, it is a new song even when a cid is set. A sid without a cid means a new chart,
    // and both together mean an update. An empty version makes the chart not uploadable.
    EXPECT_EQ(UploadManager::getUploadType(chart.get()), UploadManager::kNewSong);
    chart->record.set_cid(9);
    EXPECT_EQ(UploadManager::getUploadType(chart.get()), UploadManager::kNewSong);
    set.record.set_sid(5);
    chart->record.set_cid(0);
    EXPECT_EQ(UploadManager::getUploadType(chart.get()), UploadManager::kNewChart);
    chart->record.set_cid(9);
    EXPECT_EQ(UploadManager::getUploadType(chart.get()), UploadManager::kUpdate);
    chart->record.set_version("");
    EXPECT_EQ(UploadManager::getUploadType(chart.get()), UploadManager::kNotUploadable);
}

TEST_F(UploadTest, ANewSongGetsItsIds) {
    signIn();
    manager->createSong(chart.get());
    ASSERT_TRUE(waitForStatus(kUploadEntryCreated));
    // The song and chart ids come from the test server's create reply.
    EXPECT_EQ(statuses.back(), (Status{kUploadEntryCreated, 501, 5011}));
    EXPECT_EQ(serverHits("create:1"), 1);
}

TEST_F(UploadTest, SignedFilesGoUpOneByOneAndTheConfirmationSucceeds) {
    signIn();
    // These are the ids the server hands out on creation, so signing targets an entry it knows.
    set.record.set_sid(501);
    chart->record.set_cid(5011);
    ASSERT_TRUE(manager->requestSign(chart.get()));
    int total = static_cast<int>(manager->files.size());
    ASSERT_GE(total, 1);
    // Progress reports (files done, total). The first report is 0 of total, and the wait lasts
    // until total of total.
    ASSERT_TRUE(pumpUntil([&] {
        return !statuses.empty() && statuses.back() == Status{kUploadFileProgress, total, total};
    }));
    EXPECT_EQ(statuses.front(), (Status{kUploadFileProgress, 0, total}));
    ASSERT_TRUE(manager->confirm(chart.get()));
    ASSERT_TRUE(waitForStatus(kUploadConfirmed));
    // The server records each confirmed file as "cid:file name:".
    EXPECT_NE(server->stateJson().find("5011:key.vc:"), std::string::npos);
}

struct RefusalCase {
    const char* fault;
    long value;
    bool create;
    Status expected;
};

TEST_F(UploadTest, RefusalsAndFailuresReportTheirStatus) {
    signIn();
    // Faults and statuses are cleared for each case, so one fault at a time is active and the last
    // status belongs to that case.
    const RefusalCase cases[] = {
        {"create_code", -11, true, {kUploadCreateCode, 0, 1}},
        {"create_code", -10, true, {kUploadFailed, 0, 0}},
        {"create_code", -2, true, {kUploadCreateRefused, 0, 0}},
        {"sign_code", -10, false, {kUploadFileRefused, 0, 0}},
        {"sign_code", -3, false, {kUploadRefused3, 0, 0}},
        {"sign_short", 1, false, {kUploadFailed, 0, 0}},
        {"storage_status", 500, false, {kUploadFileProgress, 0, -1}},
    };
    set.record.set_sid(501);
    chart->record.set_cid(5011);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + "=" + std::to_string(c.value));
        server->clearFaults();
        server->setFault(c.fault, c.value);
        statuses.clear();
        if (c.create) {
            manager->createChart(501, chart.get());
        } else {
            manager->requestSign(chart.get());
        }
        ASSERT_TRUE(waitForStatus(c.expected.status));
        EXPECT_EQ(statuses.back(), c.expected);
    }
}

TEST_F(UploadTest, AFileThatIsGoneEndsWithMinusFive) {
    int code = 0;
    auto* task = new ClientUpload::FileInfo();
    task->url = server->baseUrl() + "vt-chart";
    task->path = testenv::root() + "/no-such-file";
    task->callback = [&](int result, ClientUpload::FileInfo*) { code = result; };
    ClientUpload::getInstance()->addTask(task);
    // The result is checked without pumping, so a missing file is reported before addTask returns.
    EXPECT_EQ(code, ClientUpload::kFileMissing);
}

TEST_F(UploadTest, AFileDeletedBeforeItsSecondAttemptEndsWithMinusFive) {
    std::string path = testenv::freshFolder("gone") + "chart.zip";
    std::filesystem::copy_file(std::string(VIRETA_FIXTURES) + "/chart/song/key.vc", path);
    // With storage errors, the first attempt fails, so the upload makes a second attempt.
    server->setFault("storage_status", 500);
    server->setFault("slow_ms", 300);
    int code = 0;
    int before = serverHits("storage");
    auto* task = new ClientUpload::FileInfo();
    task->url = server->baseUrl() + "vt-chart";
    task->path = path;
    task->callback = [&](int result, ClientUpload::FileInfo*) { code = result; };
    ClientUpload::getInstance()->addTask(task);
    ASSERT_TRUE(pumpUntil([&] { return serverHits("storage") > before; }));
    // The file is removed once the server has counted the first attempt. The second attempt then
    // finds no file and ends without another server hit.
    std::filesystem::remove(path);
    ASSERT_TRUE(pumpUntil([&] { return code != 0; }));
    EXPECT_EQ(code, ClientUpload::kFileMissing);
    EXPECT_EQ(serverHits("storage"), before + 1);
}

TEST_F(UploadTest, WithoutASessionTheEditorIsToldToSignInAgain) {
    // There is no signIn here, so the status is reported without any request being sent.
    manager->createSong(chart.get());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), (Status{kUploadSessionLost, 0, 0}));
}

}  // namespace
