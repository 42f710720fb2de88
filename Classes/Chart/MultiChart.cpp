/*
 * Manages a file's further charts. Each addSubChart or skipSubChart call advances a counter that
 * becomes this chart's subindex. Queued charts are handed out by nextSubChart, or deleted with
 * this object.
 */
#include "MultiChart.h"

#include "MD5Generator.h"
#include "Util.h"

MultiChart::~MultiChart() {
    for (VtChart* chart : _queue) {
        if (chart != this) delete chart;
    }
}

void MultiChart::passPosition(bool keepRecord) {
    if (!keepRecord) record.Clear();
    ++_count;
    record.set_subindex(static_cast<uint32_t>(_count));
}

void MultiChart::addSubChart(MultiChart* sub, bool keepRecord) {
    // The record is copied into the sub-chart before passPosition may clear it.
    readExtra(sub);
    _queue.push_back(sub);
    passPosition(keepRecord);
}

void MultiChart::skipSubChart(bool keepRecord) { passPosition(keepRecord); }

void MultiChart::readExtra(MultiChart* sub) {
    sub->record.CopyFrom(record);
    sub->set = set;
    sub->title = title;
    sub->artist = artist;
    sub->setFolder(getFolder());
}

void MultiChart::setFileHash(const std::string& fileMd5) {
    record.clear_hash();
    std::string index = std::to_string(record.subindex());
    // For example, subindex 2 hashes "2" + fileMd5 + "2".
    record.set_hash(MD5Generator::getInstance()->digestString(index + fileMd5 + index).toHex());
}

VtChart* MultiChart::nextSubChart() {
    while (!_queue.empty()) {
        VtChart* chart = _queue.front();
        _queue.pop_front();
        if (chart != this) return chart;
    }
    return nullptr;
}

const std::string& MultiChart::getKey() {
    // The key is built once, so later subindex changes do not alter it.
    if (_key.empty()) _key = std::to_string(Util::bkdrHash(record.path())) + "_" + std::to_string(record.subindex());
    return _key;
}
