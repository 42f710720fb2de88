#include "OnlinePanes.h"

#include "Bridge.h"
#include "Logger.h"
#include "OnlineChartLoader.h"
#include "StageStart.h"
#include "SubLogin.h"

namespace OnlinePanes {

void install() {
    StartServices::get().createLoginPane = [](Stage* stage) -> SubStage* { return SubLogin::create(stage); };
    Bridge::setDownloadHandler(downloadChart);
}

void downloadChart(int chartId) {
    // Online ids are positive; anything else in an address is not a chart.
    if (chartId <= 0) {
        Logger::getInstance()->error("Online", "no chart %d to download", chartId);
        return;
    }
    OnlineChartManager manager;
    manager->download(0, chartId);
}

}  // namespace OnlinePanes
