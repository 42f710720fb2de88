/*
 * Base behaviour shared by the chart formats. It frees loaded notes, tempo sections and samples,
 * and keeps the chart's record in the chart store under a key hashed from its path. The file's MD5
 * is computed lazily, and sound files are resolved in the chart's folder. Speed is kept per chart
 * in the record, falling back to a global per-mode setting. estimateLevel scores difficulty from
 * the record alone.
 */
#include "VtChart.h"

#include "ChartMode.h"
#include "DBManager.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "MD5Generator.h"
#include "Util.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

VtChart::~VtChart() {
    deleteHitObjects(notes);
    deleteTimePoints(timePoints);
    deleteSamples(samples);
    // Runs after the lists are freed and writes only a dirty record.
    saveRecord();
}

int VtChart::computeHash(const std::string& path) {
    setFileHash(MD5Generator::getInstance()->digestFile(path).toHex());
    return 0;
}

void VtChart::setFileHash(const std::string& fileMd5) { record.set_hash(fileMd5); }

void VtChart::unload() {
    deleteHitObjects(notes);
    deleteTimePoints(timePoints);
    deleteSamples(samples);
    loaded = false;
}

std::string VtChart::resolveFile(const std::string& name) {
    if (name.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string& folder = getFolder();
    std::string direct = folder + name;
    if (fs::is_regular_file(direct, ec)) return direct;
    size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    // Example: if "bgm.mp3" is missing, bgm.wav and bgm.ogg are tried, then the upper-case forms;
    // bgm.mp3 itself is skipped as already checked.
    for (const char* ext : {".wav", ".ogg", ".mp3", ".WAV", ".OGG", ".MP3"}) {
        std::string candidate = folder + stem + ext;
        if (candidate != direct && fs::is_regular_file(candidate, ec)) return candidate;
    }
    Logger::getInstance()->debug("Parser", "Cannot find sample %s", name.c_str());
    return "";
}

namespace {

// Index into the per-mode speed settings: 0 key, 1 taiko, 2 pad; -1 for the others.
int modeSpeedIndex(uint32_t mask) {
    if (mask & ChartMode::KeyGroup) return 0;
    if (mask & ChartMode::TaikoGroup) return 1;
    if (mask & ChartMode::PadGroup) return 2;
    return -1;
}

}  // namespace

int VtChart::getSpeed() {
    // The record stores speed plus 100, so 0 means unset: a stored 105 gives 5.
    if (record.speed() != 0) return record.speed() - 100;
    int index = modeSpeedIndex(record.mode());
    if (index < 0) return 0;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    return GlobalConfigBase::getInstance()->modeSpeed[index];
}

void VtChart::setSpeed(int speed) {
    record.set_speed(speed + 100);
    int index = modeSpeedIndex(record.mode());
    if (index < 0) return;
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    // This also becomes the default for every chart of the same mode group that has no speed of
    // its own.
    GlobalConfigBase::getInstance()->modeSpeed[index] = speed;
}

MD5Digest VtChart::getHashDigest() {
    if (record.hash().empty()) rehash();
    return MD5Digest(record.hash());
}

int VtChart::rehash() {
    record.clear_hash();
    return computeHash(record.path());
}

const std::string& VtChart::getKey() {
    // Computed once, so a later change of path keeps the old key.
    if (_key.empty()) _key = std::to_string(Util::bkdrHash(record.path()));
    return _key;
}

void VtChart::updateSpan() {
    if (notes.empty()) {
        loaded = false;
        return;
    }
    firstNoteTime = notes.front()->start.time;
    lastNoteEnd = notes.back()->end.time;
    // Example: a first note at 1500 ms and a last one ending at 93500 ms give a length of 92000.
    record.set_length(static_cast<uint32_t>(lastNoteEnd - firstNoteTime));
    loaded = true;
}

const std::string& VtChart::getFolder() {
    if (_folder.empty()) _folder = FileSystemUtil::getParentDirectory(record.path());
    return _folder;
}

void VtChart::saveRecord() {
    if (!dirty) return;
    DBManager::getInstance()->put(DBManager::Chart, getKey(), record);
    dirty = false;
}

void VtChart::loadRecord() {
    DBManager::getInstance()->get(DBManager::Chart, getKey(), record);
    // Cleared so that a freshly read record is not written back on destruction.
    dirty = false;
}

int estimateLevel(const VtChart* chart, double* raw) {
    if (raw) *raw = 0.0;
    if (!chart || chart->record.notes() == 0 || chart->record.length() < 1000) return 0;
    const vtproto::ChartRecord& r = chart->record;
    // Length is at least 1000 here, so the whole-second divisor is at least 1. Example: 1200 notes
    // over 120500 ms gives 1200 / 120 = 10 per second.
    float x = static_cast<float>(r.notes()) / static_cast<float>(r.length() / 1000);
    uint32_t mask = r.mode();
    // Key modes scale by column count: with 4 columns the square root term is 1, so 10 becomes
    // 8.33 and rounds to 8.
    if (mask & ChartMode::KeyGroup)
        x = x * 10.0f / 12.0f / std::sqrt(static_cast<float>(r.column()) * 0.25f);
    else if (mask & ChartMode::CatchGroup)
        x = std::pow(x, 1.4f);
    else if (mask & ChartMode::TaikoGroup)
        x = x < 4.0f ? 2.0f * x - 1.0f : x + 2.0f;
    else if (mask == ChartMode::PadGroup)
        x = x * 10.0f / 7.5f;
    if (raw) *raw = x;
    return static_cast<int>(std::floor(std::min(10.0f, std::max(0.0f, x)) + 0.5f));
}
