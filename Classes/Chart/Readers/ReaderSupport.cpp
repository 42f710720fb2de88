#include "ReaderSupport.h"

int openChartFile(VtChart& chart, const char* path, std::ifstream& in)
{
    if (path) {
        chart.record.set_path(path);
        chart.setFolder(chartFolderOf(path));
    }
    in.open(chart.record.path(), std::ios::binary);
    return in ? ChartLoad::Ok : ChartLoad::Unreadable;
}

SampleObject* musicSample(VtChart& chart, int32_t time)
{
    if (chart.record.main_audio().empty())
        return nullptr;
    auto* music = new SampleObject;
    music->soundName = chart.record.main_audio();
    music->soundPath = chart.getMusicPath();
    music->time = time;
    return music;
}

void handOverSections(TimePointList& own, TimePointList& out, bool take)
{
    out.clear();
    out.reserve(own.size());
    out.insert(out.end(), own.begin(), own.end());
    if (take)
        own.clear();
}
