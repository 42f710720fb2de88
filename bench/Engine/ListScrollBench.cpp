// CPU per frame of a list of 10,000 rows while it scrolls: only the rows in
// view are visited, so the cost follows the view, not the list.
#include <benchmark/benchmark.h>

#include "BenchStage.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;

namespace {

void BM_ScrollListFrame(benchmark::State& state) {
    benchstage::HeadlessDirector stage;
    Scene* scene = Scene::create();
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(600, 700));
    scene->addChild(list);
    const int rows = static_cast<int>(state.range(0));
    for (int i = 0; i < rows; ++i) {
        ui::Layout* row = ui::Layout::create();
        row->setContentSize(Size(600, 40));
        row->setTouchEnabled(true);
        row->addChild(ui::Text::create("row " + std::to_string(i), "", 18));
        list->pushBackCustomItem(row);
    }
    stage.run(scene);
    float step = 7;
    for (auto _ : state) {
        // Scroll a little each frame, turning at the ends.
        ui::Layout* inner = list->getInnerContainer();
        float y = inner->getPositionY() + step;
        if (y > 0 || y < 700 - inner->getContentSize().height) step = -step;
        inner->setPositionY(inner->getPositionY() + step);
        stage.frame();
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ScrollListFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
