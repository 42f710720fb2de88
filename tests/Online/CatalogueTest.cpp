/*
 * Runs the online chart catalogue against the test server: listing song pages, fetching a song's
 * charts, downloading and importing packs, refusing packs with bad paths, and pausing the queue.
 * SetUp signs in and hooks the OnlineChartManager callbacks into three recorders: list sizes,
 * per-song chart counts and per-chart progress values. Each test then pumps the main loop until
 * the recorder it watches holds the expected value. serverHits counts requests per route, which is
 * how the tests show that a cached result or a kept batch cost no new request.
 */
#include "OnlineFixture.h"

#include "ChartManager.h"
#include "ChartSet.h"
#include "GlobalConfigBase.h"
#include "OnlineChartLoader.h"
#include "ThreadingUtil.h"

#include <sys/stat.h>

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

class CatalogueTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // A fresh library instance per test, so sets imported by an earlier test are not found
        // here.
        ChartManagerImpl::destroyInstance();
        signIn();
        // OnlineChartManager is used as a handle through ->; the callbacks set here keep firing
        // for the handles the tests create later.
        OnlineChartManager manager;
        manager->onListChanged = [this](int count) { listCounts.push_back(count); };
        manager->onSongInfo = [this](int songId, OnlineSongMeta* meta) {
            // A null meta is recorded as -1 charts, so a failed lookup stays distinct from a song
            // with no charts.
            songInfos.push_back({songId, meta ? static_cast<int>(meta->charts.size()) : -1});
        };
        manager->onProgress = [this](int songId, int chartId, int value) { progress[chartId].push_back(value); };
    }

    void TearDown() override {
        // Worker threads are shut down first, then the loader and library singletons are
        // destroyed, then the base fixture resets the online services.
        ThreadingUtil::getInstance()->shutdown();
        OnlineChartLoaderCore::destroyInstance();
        ChartManagerImpl::destroyInstance();
        OnlineFixture::TearDown();
    }

    bool waitForProgress(int chartId, int value, double seconds = 15) {
        return pumpUntil(
            [&] {
                // The value is looked for anywhere in the chart's progress history, not only at
                // its end, so a later step cannot hide it.
                const auto& seen = progress[chartId];
                return std::find(seen.begin(), seen.end(), value) != seen.end();
            },
            seconds);
    }

    bool ended(int chartId) {
        const auto& seen = progress[chartId];
        // A chart has ended once its last progress is kProgressImported or any negative value; the
        // failure codes asserted after ended() returns are those last values.
        return !seen.empty() && (seen.back() == kProgressImported || seen.back() < 0);
    }

    std::string songFolder(int sid) {
        // The song folder is the configured song folder plus "_song_<sid>/"; for sid 3 it ends in
        // "_song_3/". findSet and the exists checks use this same form.
        return GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder) + "_song_" + std::to_string(sid) + "/";
    }

    void listSongs() {
        {
            // The handle is released before pumping. The wait needs a report with at least one
            // row, so an empty first report does not end it.
            OnlineChartManager manager;
            manager->querySongs();
        }
        ASSERT_TRUE(pumpUntil([&] { return !listCounts.empty() && listCounts.back() > 0; }));
    }

    std::vector<int> listCounts;
    std::vector<std::pair<int, int>> songInfos;
    std::map<int, std::vector<int>> progress;
};

TEST_F(CatalogueTest, SongPagesArriveOnceAndTheSameQueryCostsNoRequest) {
    listSongs();
    // The first page holds ten songs.
    EXPECT_EQ(listCounts.back(), 10);
    int hits = serverHits("list1");
    {
        OnlineChartManager manager;
        // A repeated query is answered from cache at once: getRow works without pumping and the
        // "list1" hit count stays the same.
        manager->querySongs();
        EXPECT_EQ(manager->getRow(0)->song->id, 1);
        EXPECT_EQ(manager->newestStableTime, 2000000u - 100u);
        // Row 10 lies past the first page, so it is null until more songs are fetched.
        EXPECT_EQ(manager->getRow(10), nullptr);
    }
    EXPECT_EQ(listCounts.back(), 10);
    EXPECT_EQ(serverHits("list1"), hits);
    {
        OnlineChartManager manager;
        // queryMoreSongs appends the next page, bringing the count to 20 with song 11 at row 10.
        manager->queryMoreSongs();
    }
    ASSERT_TRUE(pumpUntil([&] { return listCounts.back() == 20; }));
    OnlineChartManager manager;
    EXPECT_EQ(manager->getRow(10)->song->id, 11);
}

TEST_F(CatalogueTest, ChartRowsOfHigherModesNeverReachThePanesAndRowsAreCached) {
    listSongs();
    {
        OnlineChartManager manager;
        manager->queryCharts(2, false);
    }
    ASSERT_TRUE(pumpUntil([&] { return !songInfos.empty(); }));
    // Song 2 reports a single chart to onSongInfo.
    EXPECT_EQ(songInfos[0], std::make_pair(2, 1));
    int hits = serverHits("list2");
    OnlineChartManager manager;
    // A second query for the same song is served from cache: onSongInfo fires again, making two
    // entries, while "list2" gets no new hit.
    manager->queryCharts(2, false);
    EXPECT_EQ(songInfos.size(), 2u);
    EXPECT_EQ(serverHits("list2"), hits);
    EXPECT_EQ((*manager->getSongCharts(2))[0]->cid, 21);
}

TEST_F(CatalogueTest, ADownloadedPackIsUnpackedAndImportedIntoTheLibrary) {
    listSongs();
    {
        OnlineChartManager manager;
        manager->download(3, 31);
    }
    ASSERT_TRUE(waitForProgress(31, kProgressImported));
    // Chart 31 of song 3 unpacks into subfolder 103 of the song folder, and no "chart.vc_" is left
    // beside the chart.
    std::string folder = songFolder(3) + "103/";
    EXPECT_TRUE(exists(folder + "chart.vc"));
    EXPECT_TRUE(exists(folder + "audio.ogg"));
    EXPECT_FALSE(exists(folder + "chart.vc_"));
    {
        ChartManager library;
        // The imported set carries the sid and cover url from the catalogue and exactly one chart.
        ChartSet* set = library->findSet(songFolder(3));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->record.sid(), 3u);
        EXPECT_EQ(set->record.coverurl(), "cover/3.png");
        EXPECT_EQ(set->getChartCount(), 1u);
    }
    // Everything is in place now: the same chart imports again without a transfer.
    int files = serverHits("file");
    progress.clear();
    {
        OnlineChartManager manager;
        manager->download(3, 31);
    }
    ASSERT_TRUE(waitForProgress(31, kProgressImported));
    EXPECT_EQ(serverHits("file"), files);
}

TEST_F(CatalogueTest, AFailedTransferKeepsTheBatchAndARetryNeedsNoNewQuery) {
    // A 500 on file transfers ends the download with kHttpError. The manager then keeps the batch
    // rather than leaving it queued.
    server->setFault("file_status", 500);
    {
        OnlineChartManager manager;
        manager->download(4, 41);
    }
    ASSERT_TRUE(pumpUntil([&] { return ended(41); }));
    EXPECT_EQ(progress[41].back(), ClientDownload::kHttpError);
    {
        OnlineChartManager manager;
        EXPECT_EQ(manager->keptBatches(), 1u);
        EXPECT_EQ(manager->queuedBatches(), 0u);
    }
    server->clearFaults();
    // The retry reuses the kept batch, so the "download" route gets no new hit.
    int queries = serverHits("download");
    progress.clear();
    {
        OnlineChartManager manager;
        manager->download(4, 41);
    }
    ASSERT_TRUE(waitForProgress(41, kProgressImported));
    EXPECT_EQ(serverHits("download"), queries);
    EXPECT_TRUE(exists(songFolder(4) + "104/chart.vc"));
}

TEST_F(CatalogueTest, PacksThatWouldWriteOutsideTheSongFoldersAreRefused) {
    std::string songs = GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder);
    // The first server fault ends with kProgressRefused and the second with kProgressImportFailed.
    server->setFault("pack_evil_name");
    {
        OnlineChartManager manager;
        manager->download(5, 51);
    }
    ASSERT_TRUE(pumpUntil([&] { return ended(51); }));
    EXPECT_EQ(progress[51].back(), kProgressRefused);

    server->clearFaults();
    server->setFault("pack_zip_slip");
    {
        OnlineChartManager manager;
        manager->download(6, 61);
    }
    ASSERT_TRUE(pumpUntil([&] { return ended(61); }));
    EXPECT_EQ(progress[61].back(), kProgressImportFailed);
    // None of these paths may exist after the failed import: beside the song folders, above them,
    // or in the buffer folder. No set is registered for song 6 either.
    for (const std::string& escaped :
         {songs + "escaped.txt", songs + "escaped.vc", songs + "../escaped.vc",
          GlobalConfigBase::getPath(GlobalConfigBase::kBufferFolder) + "chart/escaped.vc"}) {
        EXPECT_FALSE(exists(escaped)) << escaped;
    }
    EXPECT_FALSE(exists(songFolder(6) + "106/chart.vc"));
    ChartManager library;
    EXPECT_EQ(library->findSet(songFolder(6)), nullptr);
}

TEST_F(CatalogueTest, WhileDisabledNothingAdvancesAndEnablingResumes) {
    // While disabled, a download sends no query and is not queued either, so the test asks for it
    // again after enabling.
    int queries = serverHits("download");
    {
        OnlineChartManager manager;
        manager->setEnabled(false);
        manager->download(7, 71);
    }
    pumpFor(0.2);
    EXPECT_EQ(serverHits("download"), queries);
    {
        OnlineChartManager manager;
        EXPECT_EQ(manager->queuedBatches(), 0u);
        manager->setEnabled(true);
        manager->download(7, 71);
    }
    ASSERT_TRUE(waitForProgress(71, kProgressImported));
}

TEST(CatalogueNames, OnlyRelativeNamesInsideTheFolderAreSafe) {
    // The cases accept plain relative names. They reject parent steps, absolute and drive paths,
    // backslashes, empty or "." segments, a trailing slash and the empty name.
    const std::pair<const char*, bool> cases[] = {
        {"chart.vc", true},     {"sub/audio.ogg", true}, {"../x", false}, {"a/../../x", false},
        {"/etc/passwd", false}, {"a\\..\\b", false},     {"", false},     {"./a", false},
        {"a//b", false},        {"dir/", false},         {"C:/x", false}, {"..", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(OnlineChartLoaderCore::isSafeName(name), safe) << name;
}

}  // namespace
