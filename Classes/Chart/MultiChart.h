#pragma once
#include "VtChart.h"

#include <deque>

// A chart file that holds several charts. The object that reads the file
// stands for one of them and queues one object of its own class for each
// further chart; each has its own subindex, key and hash.
class MultiChart : public VtChart {
public:
    ~MultiChart() override;

    // Queues a sub-chart carrying this chart's record; unless keepRecord,
    // this chart's record is cleared. This chart's subindex then becomes the
    // number of positions passed.
    void addSubChart(MultiChart* sub, bool keepRecord);
    void skipSubChart(bool keepRecord);
    // Copies the shared data (record, set, title, artist, folder) into a sub-chart.
    virtual void readExtra(MultiChart* sub);

    // The file's MD5 mixed with the subindex, so that each chart of the file has its own.
    void setFileHash(const std::string& fileMd5) override;
    VtChart* nextSubChart() override;
    bool isMulti() const override { return true; }
    const std::string& getKey() override;

    int subChartCount() const { return _count; }

private:
    void passPosition(bool keepRecord);

    std::deque<VtChart*> _queue;
    int32_t _count = 0;
};
