/*
 * Declares the statuses UploadManager sends to onStatus, the upload type of a chart, and the
 * manager itself, whose public files, hashes and next hold the state of one publishing pass.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ClientUpload.h"

class VtChart;
class ReplyChartSign;
struct ApiRequest;

// Statuses reported to the editor; see UploadManager.
enum UploadStatus : int {
    kUploadEntryCreated = 4,
    kUploadCreateRefused = 6,
    kUploadRefused2 = 7,
    kUploadRefused3 = 8,
    kUploadRefused1 = 9,
    kUploadRefused4 = 10,
    kUploadCreateCode = 11,
    kUploadFailed = 12,
    kUploadFileRefused = 13,
    kUploadSessionLost = 14,
    kUploadFileProgress = 15,
    kUploadConfirmed = 16,
};

// Publishes a chart from the editor: creates the online entry, has every file
// signed, uploads the files one by one and confirms them.
class UploadManager {
public:
    // Returned by getUploadType; kUpdate is the only type requestSign and confirm accept.
    enum Type { kUpdate = 0, kNewSong = 1, kNewChart = 2, kNotUploadable = 3 };

    UploadManager();
    ~UploadManager();
    UploadManager(const UploadManager&) = delete;
    UploadManager& operator=(const UploadManager&) = delete;

    static int getUploadType(VtChart* chart);
    void createSong(VtChart* chart);
    void createChart(int32_t songId, VtChart* chart);
    bool requestSign(VtChart* chart);
    bool confirm(VtChart* chart);
    void cancel();
    // An index past the end gives an empty string.
    std::string getFile(size_t index) const { return index < files.size() ? files[index] : std::string(); }

    // The chart path first, then its resource files; hashes holds their hex MD5 digests at the
    // same indexes.
    std::vector<std::string> files;
    std::vector<std::string> hashes;
    // Index of the file being uploaded; each successful upload advances it.
    uint32_t next = 0;
    // a and b depend on the status: for kUploadFileProgress they are the file index and the total,
    // with b = -1 when that file failed.
    std::function<void(int status, int a, int b)> onStatus;

private:
    bool onEvent(int type, ApiRequest* request);
    void uploadNext();
    void onUploadFinished(int code, ClientUpload::FileInfo* info);
    void report(int status, int a = 0, int b = 0);
    std::string namesAndHashes() const;
    static int refusalOf(int code);

    // Shared request-body builder, reset before each use.
    std::ostringstream text;
    // Owns the sign reply taken from the client; its policies and signatures are indexed like
    // files.
    std::unique_ptr<ReplyChartSign> sign;
};
