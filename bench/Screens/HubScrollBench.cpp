// The hub's song list scrolled from top to bottom over a library of 10,000
// songs with covers: the CPU time of every frame, the slowest one, and how many
// frames after the scroll stops the cards on screen show their covers. The
// covers show their small cached copies, made on a worker the first time, so
// no frame decodes a full picture.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"
#include "ChartManager.h"
#include "MainStage.h"
#include "SongCoverImage.h"
#include "SongRollList.h"
#include "StageIds.h"
#include "StageSongSelect.h"
#include "SubMainList.h"
#include "cocos2d.h"
#include "renderer/Image.h"

using namespace cocos2d;

namespace {

constexpr int kSongs = 10000;

// One JPEG cover, written once and copied into every song folder.
std::string coverBytes(const std::string& folder) {
    const int side = 300;
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 7) % 251);
    auto* image = new Image();
    image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), side, side, 8, false);
    const std::string path = folder + "cover.jpg";
    image->saveToFile(path, true);
    image->release();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The CPU time of this thread: the frame's own cost, whatever else the
// machine runs meanwhile.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

const std::string& library() {
    static const std::string folder = [] {
        std::string lib = benchfolders::root() + "/hub-scroll-library/";
        benchfolders::writeFile(lib + ".keep", "");
        const std::string cover = coverBytes(lib);
        std::string chart = benchfolders::generatedChart(200, 2);
        chart.replace(chart.find(R"("version")"), 9, R"("background": "bg.jpg", "version")");
        for (int i = 0; i < kSongs; ++i) {
            const std::string song = lib + "song" + std::to_string(i) + "/";
            benchfolders::writeFile(song + "chart.vc", chart);
            benchfolders::writeFile(song + "bg.jpg", cover);
        }
        return lib;
    }();
    return folder;
}

}  // namespace

static void BM_HubScrollFrame(benchmark::State& state) {
    ChartManagerImpl::setScanPoster([](std::function<void()> task) {
        task();
        return 0;
    });
    {
        ChartManager library_;
        library_->addFolder(library());
        library_->scan(false);
        library_->updateList();
    }
    double now = 100;
    Director* director = Director::getInstance();
    director->setTimeSource([&now] { return now; });
    director->setOpenGLView(GLView::createHeadless(Size(1280, 720)));
    MainStage::registerStage(kStageStart, [] { return StageSongSelect::create(); });
    MainStage* main = MainStage::create();
    director->runWithScene(main);
    auto frame = [&] {
        now += 1.0 / 60;
        director->mainLoop();
    };
    for (int i = 0; i < 3; ++i) frame();
    auto* hub = static_cast<StageSongSelect*>(main->getCurrentStage());
    SubMainList* pane = hub->listPane();
    SongRollList* list = pane->list();
    // A fast wheel: a third of a row every frame.
    const float step = list->_rowHeight / 3;
    double slowest = 0, total = 0;
    int frames = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        list->scrollBy(step);
        frame();
        const double ms = threadCpuMs() - start;
        slowest = std::max(slowest, ms);
        total += ms;
        ++frames;
    }
    // After the scroll stops: the frames until every card on screen shows
    // its cover (the small copies are made on the worker meanwhile).
    auto onScreen = [&](int& shown) {
        int cards = 0;
        shown = 0;
        for (int k = 0; k < pane->rowCount() * pane->cellsPerRow(); ++k) {
            ui::Widget* card = pane->cardAt(k);
            if (!card || !card->isVisible()) continue;
            const Vec2 top = card->getParent()->convertToWorldSpace(card->getPosition());
            if (top.y > 720 || top.y + card->getContentSize().height < 0) continue;
            ++cards;
            shown += static_cast<SongCoverImage*>(card->getChildByTag(SubMainList::kCover))->isShowingCover();
        }
        return cards;
    };
    // These frames take their real 1/60 s, so that the worker runs as it
    // would beside the game.
    int shown = 0, cards = onScreen(shown), settle = 0;
    for (; settle < 600 && shown < cards; ++settle) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        frame();
        cards = onScreen(shown);
    }
    state.counters["slowest_frame_cpu_ms"] = slowest;
    state.counters["mean_frame_cpu_ms"] = frames ? total / frames : 0;
    state.counters["rows_scrolled"] = frames * step / list->_rowHeight;
    state.counters["cards_on_screen"] = cards;
    state.counters["cards_with_cover"] = shown;
    state.counters["frames_until_covers"] = settle;
    director->end();
    director->mainLoop();
    ChartManagerImpl::destroyInstance();
}
// The whole list: 2,001 rows of five cards at three frames per row.
BENCHMARK(BM_HubScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(6003);
