#pragma once
#include "FileSystemUtil.h"
#include "HitObject.h"
#include "MD5Digest.h"
#include "SampleObject.h"
#include "TimePoint.h"
#include "db.pb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChartSet;

// Load result codes of every chart format.
namespace ChartLoad {
constexpr int Ok = 0;
constexpr int NoTempo = -1;
constexpr int Unreadable = -2;
constexpr int NoNotes = -4;
constexpr int Unsupported = -7;
}

// Format numbers returned by getFormat.
namespace ChartFormat {
constexpr int Osu = 1;
constexpr int BMS = 2;
constexpr int StepMania = 3;
constexpr int VC = 4;
constexpr int TJA = 6;
}

// One playable chart of one song, read from one file (or one part of a file).
// Its metadata lives in the embedded record, which is also its entry in the
// chart store; notes, tempo sections and samples are present after a full load.
class VtChart {
public:
    std::string title;
    std::string artist;
    bool loaded = false;
    bool dirty = false;
    vtproto::ChartRecord record;
    ChartSet* set = nullptr;  // owning set, not owned
    int32_t firstNoteTime = 0;
    int32_t lastNoteEnd = 0;
    int32_t testStart = 0;

    VtChart() = default;
    VtChart(const VtChart&) = delete;
    VtChart& operator=(const VtChart&) = delete;
    virtual ~VtChart();

    // MD5 of the file as 32 hex characters into the record's hash.
    int computeHash(const std::string& path);
    // The record's hash from the MD5 of the chart's file (32 hex characters).
    virtual void setFileHash(const std::string& fileMd5);
    virtual int getFormat() const = 0;
    virtual void unload();
    // The key sounds of the whole chart; the caller owns the list and its samples.
    virtual std::unique_ptr<SampleList> loadSamples() { return nullptr; }
    virtual void getResourceFiles(std::vector<std::string>& out) {}
    // Full path of a sound or image of the chart folder, trying the usual
    // audio extensions; "" when none exists.
    virtual std::string resolveFile(const std::string& name);
    virtual bool isLoaded() const { return loaded && !notes.empty(); }
    virtual bool isStatusOpen() const { return record.status() != 1 && record.status() != 2; }
    // The next chart read from the same file (ownership passes to the caller).
    virtual VtChart* nextSubChart() { return nullptr; }
    virtual bool isMulti() const { return false; }
    virtual int getSpeed();
    virtual void setSpeed(int speed);
    virtual MD5Digest getHashDigest();
    virtual int rehash();
    // The record-store key: "%llu" of the path hash.
    virtual const std::string& getKey();
    // Reads the chart; path null re-reads the record's path. Load codes above.
    virtual int load(const char* path, bool headerOnly) = 0;
    virtual int initFrom(VtChart* other) { return 0; }
    virtual void updateSpan();

    const std::string& getFolder();
    void setFolder(const std::string& folder) { _folder = folder; }
    const std::string& getPath() const { return record.path(); }
    std::string getMusicPath() { return resolveFile(record.main_audio()); }
    HitObjectList& getNotes() { return notes; }
    TimePointList& getTimePoints() { return timePoints; }
    SampleList& getSamples() { return samples; }

    void saveRecord();
    void loadRecord();

protected:
    HitObjectList notes;
    TimePointList timePoints;
    SampleList samples;
    std::string _folder;  // cache of the record path's folder, with a trailing '/'
    std::string _key;     // cache of getKey
};

// Difficulty estimate 0..10 from notes per second; raw gets the unrounded value.
int estimateLevel(const VtChart* chart, double* raw);

// The folder of a chart path, with a trailing '/'.
inline std::string chartFolderOf(const std::string& path) { return FileSystemUtil::getParentDirectory(path); }
