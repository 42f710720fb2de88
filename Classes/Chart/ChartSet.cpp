/*
 * Manages one song folder. scan walks the folder tree for chart files and builds one chart per
 * file, or one per sub-chart of a multi-chart file, through the reader registry. It reuses stored
 * chart records when a file is unchanged and merges each chart into the song record through
 * addChart. The _charts map, keyed by getKey, owns the charts, while _list holds the same pointers
 * ordered by estimated level and is rebuilt only by sortCharts. The song record is written to the
 * Song store only while _dirty is set. Deleting a chart or the set removes the files first and
 * their stored keys afterwards.
 */
#include "ChartSet.h"

#include "ChartReaderRegistry.h"
#include "ChartVCEdit.h"
#include "DBManager.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "ScanTime.h"
#include "StringUtil.h"
#include "Util.h"
#include "VtChart.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

// Serves as the key of song records (folder path) and of chart records (file path) alike.
std::string recordKeyOf(const std::string& path) { return std::to_string(Util::bkdrHash(path)); }

namespace {

// Sub-chart records of a multi-chart file live under key_0, key_1 and so on, while the plain key
// then holds only a header with subcount.
std::string subKey(const std::string& key, uint32_t index) { return key + "_" + std::to_string(index); }

// Deletes a chart without letting its destructor store its record again.
void discardChart(VtChart* chart) {
    chart->dirty = false;
    delete chart;
}

}  // namespace

// Charts are deleted with their dirty flags as they are, so a chart with pending changes stores
// its record on the way out; the song record is written last, and only if dirty.
ChartSet::~ChartSet() {
    for (auto& entry : _charts) delete entry.second;
    _charts.clear();
    _list.clear();
    save();
}

// Always returns false; the song record is written before the charts are freed, and the reset of
// _scanned lets a later scan rebuild them.
bool ChartSet::purge() {
    save();
    clear();
    return false;
}

VtChart* ChartSet::getSelectedChart() const {
    // The selection is kept as version text rather than a pointer, so it survives a rescan that
    // replaces the chart objects; with duplicate versions, the first chart in key order wins.
    if (_selectedVersion.empty()) return nullptr;
    for (const auto& entry : _charts) {
        if (entry.second->record.version() == _selectedVersion) return entry.second;
    }
    return nullptr;
}

void ChartSet::setSelectedChart(VtChart* chart) {
    _selectedVersion.clear();
    // A chart without a version clears the selection, because an empty version never matches.
    if (chart && !chart->record.version().empty()) _selectedVersion = chart->record.version();
}

// Matches by key alone; deleteChart also compares the stored pointer.
bool ChartSet::contains(VtChart* chart) const { return chart && _charts.count(chart->getKey()) != 0; }

void ChartSet::save() {
    if (!_dirty) return;
    DBManager::getInstance()->put(DBManager::Song, recordKeyOf(record.path()), record);
    _dirty = false;
}

void ChartSet::saveAll() {
    save();
    for (auto& entry : _charts) entry.second->saveRecord();
}

void ChartSet::loadRecordFrom(const char* bytes, size_t length) {
    // Null or empty input keeps the current record and only a parse failure clears it; either way
    // the record then counts as stored.
    if (bytes && length != 0 && !record.ParseFromArray(bytes, static_cast<int>(length))) record.Clear();
    _dirty = false;
}

void ChartSet::loadRecord() {
    // A miss clears every field, the path included.
    if (!DBManager::getInstance()->get(DBManager::Song, recordKeyOf(record.path()), record)) record.Clear();
    _dirty = false;
}

std::string ChartSet::getMeta(int id) const {
    // The config flag is read under the shared config lock each time a text needs it.
    auto useOrg = [] {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->useOrg;
    };
    // Ids 0 and 2 give the original-language texts; 1 and 3 prefer them only when useOrg is on and
    // they are not empty; 5 is the source; any other id, 4 included, gives an empty string.
    switch (id) {
        case 0: return record.titleorg();
        case 1: return useOrg() && !record.titleorg().empty() ? record.titleorg() : record.title();
        case 2: return record.artistorg();
        case 3: return useOrg() && !record.artistorg().empty() ? record.artistorg() : record.artist();
        case 5: return record.source();
        default: return "";
    }
}

void ChartSet::setMeta(int id, const std::string& text) {
    // Only ids 0, 2 and 5 can be set; empty text or a locked record is ignored, and _dirty is
    // raised only after a write.
    if (text.empty() || record.locked()) return;
    switch (id) {
        case 0: record.set_titleorg(text); break;
        case 2: record.set_artistorg(text); break;
        case 5: record.set_source(text); break;
        default: return;
    }
    _dirty = true;
}

bool ChartSet::matches(const std::string& search) const {
    // Only title and artist are searched, not the original-language texts.
    return containsIgnoreCase(record.title(), search) || containsIgnoreCase(record.artist(), search);
}

VtChart* ChartSet::findChartByCid(uint32_t cid) const {
    // Returns the first match in key order.
    for (const auto& entry : _charts) {
        if (entry.second->record.cid() == cid) return entry.second;
    }
    return nullptr;
}

void ChartSet::listChartFiles(const std::string& folder, std::vector<std::string>& out) {
    // Error codes are used instead of exceptions, so an unreadable folder or entry quietly ends
    // that part of the listing.
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        // Hidden names are skipped; symlinks are skipped too, so a link cannot lead the recursion
        // into a loop or out of the folder.
        if (name.empty() || name[0] == '.') continue;
        if (it->is_symlink(ec)) continue;
        if (it->is_regular_file(ec)) {
            // Paths are built by plain concatenation, so folder must end with a slash; sub-folders
            // get one appended before recursing.
            if (FileSystemUtil::isChartFile(name)) out.push_back(folder + name);
        } else if (it->is_directory(ec)) {
            listChartFiles(folder + name + "/", out);
        }
    }
}

VtChart* ChartSet::createChartForFile(const std::string& path, const vtproto::ChartRecord* stored) {
    // The registry decides by extension whether the file is a chart at all, and null means there
    // is no reader for it.
    VtChart* chart = ChartReaderRegistry::instance().createForPath(path);
    if (!chart) return nullptr;
    chart->set = this;
    // With a stored record the file is not opened; the chart carries only the cached record until
    // it is loaded.
    if (stored) {
        chart->record.CopyFrom(*stored);
        return chart;
    }
    // A header-only load fills the record; a failing file is freed without its record being
    // stored.
    if (chart->load(path.c_str(), true) != 0) {
        discardChart(chart);
        return nullptr;
    }
    chart->rehash();
    return chart;
}

void ChartSet::storeNewChart(VtChart* chart) {
    // The chart is marked dirty after joining the set, so saveRecord writes the freshly read
    // record under the chart's key.
    addChart(chart);
    chart->dirty = true;
    chart->saveRecord();
}

void ChartSet::scan(bool force) {
    // Runs once per set until clear resets _scanned; force only bypasses the stored records.
    if (_scanned) return;
    std::vector<std::string> files;
    listChartFiles(record.path(), files);
    DBManager* db = DBManager::getInstance();
    for (const std::string& file : files) {
        std::string key = recordKeyOf(file);
        vtproto::ChartRecord stored;
        // A chart file changed since the set was last scanned is read again.
        bool unchanged = !changedSinceScan(modificationTimeOf(file), record);
        // On reuse, a header with subcount above 0 stands for a multi-chart file, and each
        // sub-record found under its sub key becomes one chart; missing sub-records are skipped.
        if (!force && unchanged && db->get(DBManager::Chart, key, stored)) {
            if (stored.subcount() > 0) {
                uint32_t count = stored.subcount();
                for (uint32_t i = 0; i < count; ++i) {
                    vtproto::ChartRecord sub;
                    if (db->get(DBManager::Chart, subKey(key, i), sub)) addChart(createChartForFile(file, &sub));
                }
            } else {
                addChart(createChartForFile(file, &stored));
            }
            continue;
        }
        // Reached for a file that is new, changed, forced or has no stored record.
        VtChart* chart = createChartForFile(file, nullptr);
        if (!chart) continue;
        if (!chart->isMulti()) {
            storeNewChart(chart);
            continue;
        }
        uint32_t count = 0;
        // Each sub-chart is stored under its own key; count ends one past the highest subindex,
        // e.g. subindexes 0, 1 and 3 give 4, so removeChartKeys visits every possible sub key.
        while (VtChart* sub = chart->nextSubChart()) {
            storeNewChart(sub);
            count = std::max(count, sub->record.subindex() + 1);
        }
        // The container chart itself never joins the set.
        discardChart(chart);
        // A multi-chart file that yields no sub-chart stores no header, so it is read again on the
        // next scan.
        if (count >= 1) {
            vtproto::ChartRecord header;
            header.set_subcount(count);
            db->put(DBManager::Chart, key, header);
        }
    }
    // These fallbacks come only after every chart had its chance to supply a title and an artist
    // through addChart.
    if (record.title().empty()) record.set_title("Unknown title");
    if (record.artist().empty()) record.set_artist("Unknown artist");
    sortCharts();
    _scanned = true;
}

void ChartSet::addChart(VtChart* chart) {
    if (!chart) return;
    const vtproto::ChartRecord& r = chart->record;
    // Title and artist are taken from the first chart that has them, unless the song record is
    // locked.
    if (!record.locked()) {
        if (record.title().empty() && !chart->title.empty()) record.set_title(chart->title);
        if (record.artist().empty() && !chart->artist.empty()) record.set_artist(chart->artist);
    }
    // The chart's folder is prefixed, so the background path stays valid for charts in
    // sub-folders.
    if (record.bgimage().empty() && !r.bgimage().empty()) record.set_bgimage(chart->getFolder() + r.bgimage());
    // A bpm below 1e-6 counts as unset; length keeps the longest chart, and mode collects every
    // chart's bits.
    if (record.bpm() < 1e-6f) record.set_bpm(r.bpm());
    if (r.length() > record.length()) record.set_length(r.length());
    record.set_mode(record.mode() | r.mode());
    chart->set = this;
    // A different chart with the same key is replaced: the old one is taken out of _list and
    // deleted.
    VtChart*& slot = _charts[chart->getKey()];
    if (slot && slot != chart) {
        _list.erase(std::remove(_list.begin(), _list.end(), slot), _list.end());
        delete slot;
    }
    slot = chart;
    // The chart is not put into _list here; it appears there only after sortCharts.
    _dirty = true;
}

void ChartSet::sortCharts() {
    _list.clear();
    std::vector<std::pair<double, VtChart*>> ranked;
    ranked.reserve(_charts.size());
    for (auto& entry : _charts) {
        double raw = 0.0;
        estimateLevel(entry.second, &raw);
        ranked.emplace_back(raw, entry.second);
    }
    // Charts are ranked by the raw level that estimateLevel writes; the stable sort keeps key
    // order among equal levels.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : ranked) _list.push_back(entry.second);
}

VtChart* ChartSet::createChart(VtChart* source, const std::string& fileName, uint32_t modeMask) {
    auto* chart = new ChartVCEdit();
    // Without a source, the empty chart joins the set at once, but nothing is written to disk and
    // _list is not re-sorted.
    if (!source) {
        chart->setModeGroup(modeMask);
        chart->set = this;
        chart->record.set_path(record.path() + fileName);
        chart->setFolder(record.path());
        addChart(chart);
        return chart;
    }
    // The source must belong to this set, and initFrom copies its timing and music.
    if (!contains(source) || chart->initFrom(source) != 0) {
        discardChart(chart);
        return nullptr;
    }
    chart->setModeGroup(modeMask);
    chart->set = this;
    std::string sourcePath = source->record.path();
    // Backslashes become slashes so that rfind finds the last separator and the new file sits
    // beside the source, e.g. "a/b\x.vc" with "new.vc" gives "a/b/new.vc".
    std::replace(sourcePath.begin(), sourcePath.end(), '\\', '/');
    size_t slash = sourcePath.rfind('/');
    std::string path =
        slash == std::string::npos ? record.path() + fileName : sourcePath.substr(0, slash + 1) + fileName;
    chart->record.set_path(path);
    chart->setFolder(FileSystemUtil::getParentDirectory(path));
    if (_charts.count(chart->getKey()) != 0) {
        // Never replace (and so delete) a chart of the set, the source among them.
        discardChart(chart);
        return nullptr;
    }
    addChart(chart);
    // On a failed write the chart leaves the map before it is freed; it never reached _list, since
    // sortCharts has not run yet.
    if (chart->save(path) != 0) {
        _charts.erase(chart->getKey());
        discardChart(chart);
        return nullptr;
    }
    sortCharts();
    return chart;
}

void ChartSet::removeChartKeys(const std::string& path) {
    DBManager* db = DBManager::getInstance();
    // Without a Chart store, nothing is removed.
    UnqDB* store = db->getStore(DBManager::Chart);
    if (!store) return;
    std::string key = recordKeyOf(path);
    vtproto::ChartRecord header;
    // Sub keys are found through the header's subcount, so they must go before the header key
    // itself.
    if (db->get(DBManager::Chart, key, header)) {
        for (uint32_t i = 0; i < header.subcount(); ++i) store->remove(subKey(key, i));
    }
    store->remove(key);
}

void ChartSet::dropFileCharts(const std::string& path) {
    for (auto it = _charts.begin(); it != _charts.end();) {
        VtChart* chart = it->second;
        if (chart->record.path() != path) {
            ++it;
            continue;
        }
        // Sub-charts are stored under their own keys as well.
        if (UnqDB* store = DBManager::getInstance()->getStore(DBManager::Chart)) store->remove(chart->getKey());
        // erase returns the next iterator, so the loop survives removals and takes every chart of
        // the path, sub-charts included.
        it = _charts.erase(it);
        discardChart(chart);
    }
}

int ChartSet::deleteChart(VtChart* chart) {
    if (!chart) return -6;
    auto it = _charts.find(chart->getKey());
    if (it == _charts.end() || it->second != chart) return -3;
    std::string path = chart->record.path();
    std::error_code ec;
    // The file goes first, and if it cannot be removed the set and the records stay untouched;
    // fs::remove also reports false for a file that is already gone.
    if (!fs::remove(path, ec) || ec) return -3;
    // Every chart of the file goes with it, the sisters of a sub-chart too.
    removeChartKeys(path);
    dropFileCharts(path);
    // _list still holds the freed pointers until this rebuild.
    sortCharts();
    return 0;
}

void ChartSet::clear() {
    // Charts are deleted with their dirty flags, so pending records may be stored; resetting
    // _scanned lets scan run again.
    for (auto& entry : _charts) delete entry.second;
    _charts.clear();
    _list.clear();
    _scanned = false;
}

int ChartSet::deleteSet() {
    clear();
    std::vector<std::string> files;
    // Files are listed before the folder goes, because their paths are still needed for the record
    // keys afterwards.
    listChartFiles(record.path(), files);
    // On failure, the charts already cleared from memory stay cleared and every stored record
    // remains.
    if (FileSystemUtil::removeDirectory(record.path()) != 0) return -3;
    for (const std::string& file : files) removeChartKeys(file);
    // The song record goes last, under the key of the folder path.
    if (UnqDB* store = DBManager::getInstance()->getStore(DBManager::Song)) store->remove(recordKeyOf(record.path()));
    return 0;
}
