#pragma once
#include "db.pb.h"

#include <map>
#include <string>
#include <vector>

class VtChart;

// One song folder of the library: its song record and the charts found in
// the folder and its sub-folders, kept sorted by estimated difficulty.
class ChartSet {
public:
    vtproto::SongRecord record;

    ChartSet() = default;
    ChartSet(const ChartSet&) = delete;
    ChartSet& operator=(const ChartSet&) = delete;
    virtual ~ChartSet();

    // Stores and clears the set; the set itself stays.
    bool purge();

    // A new own-format chart: empty (no source) or started from a source of
    // this set with its timing and music, then written to its file.
    VtChart* createChart(VtChart* source, const std::string& fileName, uint32_t modeMask);
    size_t count() const { return _charts.size(); }
    size_t getChartCount() const { return _list.size(); }
    VtChart* getSelectedChart() const;
    void setSelectedChart(VtChart* chart);
    bool isScanned() const { return _scanned; }
    std::string getPath() const { return record.path(); }
    // 0, -6 (no chart) or -3 (not in the set, or its file could not be deleted).
    int deleteChart(VtChart* chart);
    void clear();
    bool contains(VtChart* chart) const;
    const std::vector<VtChart*>& getCharts() const { return _list; }

    void markDirty() { _dirty = true; }
    bool isDirty() const { return _dirty; }
    void save();
    void saveAll();
    void loadRecordFrom(const char* bytes, size_t length);
    void loadRecord();
    std::string getMeta(int id) const;
    void setMeta(int id, const std::string& text);
    bool matches(const std::string& search) const;
    VtChart* findChartByCid(uint32_t cid) const;

    // Reads the folder's charts; stored records are reused unless force.
    void scan(bool force);
    void addChart(VtChart* chart);
    VtChart* createChartForFile(const std::string& path, const vtproto::ChartRecord* stored);
    void sortCharts();
    // Deletes the folder with its charts and their records: 0 or -3.
    int deleteSet();

    static void listChartFiles(const std::string& folder, std::vector<std::string>& out);

private:
    void removeChartKeys(const std::string& path);
    void dropFileCharts(const std::string& path);
    void storeNewChart(VtChart* chart);

    std::string _selectedVersion;
    bool _scanned = false;
    bool _dirty = false;
    std::map<std::string, VtChart*> _charts;
    std::vector<VtChart*> _list;
};

// The record-store key of a path: the decimal text of its string hash.
std::string recordKeyOf(const std::string& path);
