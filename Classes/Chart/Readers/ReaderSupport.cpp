/*
 * Builds a reader's music sample list at a given time, and passes a parser's section pointers to a
 * caller's list after emptying that list.
 */
#include "ReaderSupport.h"

std::unique_ptr<SampleList> musicSamples(VtChart& chart, int32_t time) {
    auto list = std::make_unique<SampleList>();
    if (chart.record.main_audio().empty()) return list;
    auto* music = new SampleObject;
    music->soundName = chart.record.main_audio();
    music->soundPath = chart.getMusicPath();
    music->time = time;
    list->push_back(music);
    return list;
}

void handOverSections(TimePointList& own, TimePointList& out, bool take) {
    out.clear();
    out.reserve(own.size());
    out.insert(out.end(), own.begin(), own.end());
    // With take the parser's list is emptied, so out alone holds the sections.
    if (take) own.clear();
}
