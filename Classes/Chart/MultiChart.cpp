#include "MultiChart.h"

#include "MD5Generator.h"
#include "Util.h"

MultiChart::~MultiChart() {
    for (VtChart* chart : queue_) {
        if (chart != this) delete chart;
    }
}

void MultiChart::passPosition(bool keepRecord) {
    if (!keepRecord) record.Clear();
    ++count_;
    record.set_subindex(static_cast<uint32_t>(count_));
}

void MultiChart::addSubChart(MultiChart* sub, bool keepRecord) {
    readExtra(sub);
    queue_.push_back(sub);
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
    record.set_hash(MD5Generator::getInstance()->digestString(index + fileMd5 + index).toHex());
}

VtChart* MultiChart::nextSubChart() {
    while (!queue_.empty()) {
        VtChart* chart = queue_.front();
        queue_.pop_front();
        if (chart != this) return chart;
    }
    return nullptr;
}

const std::string& MultiChart::getKey() {
    if (key_.empty()) key_ = std::to_string(Util::bkdrHash(record.path())) + "_" + std::to_string(record.subindex());
    return key_;
}
