/*
 * Drives publishing a chart from the editor through the API client and the file uploader,
 * reporting every outcome through onStatus. getUploadType picks the path: createSong or
 * createChart registers a new entry, while an existing chart goes through requestSign, then
 * per-file uploads chained from the sign reply, then confirm. Every API reply arrives at onEvent
 * through the reply notification. A sign reply whose policies match the file list is kept in sign
 * and starts uploadNext, and each finished upload advances next and calls uploadNext again. files,
 * hashes and next are shared by all steps, so confirm relies on the lists built by the last
 * requestSign.
 */
#include "UploadManager.h"

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "ArchiveUtil.h"
#include "ChartSet.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "MD5Generator.h"
#include "Notification.h"
#include "ParserUtil.h"
#include "ServerConfig.h"
#include "ViretaClientHttp.h"
#include "VtChart.h"

namespace {

constexpr const char* kTag = "UM";

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Whole seconds, truncated: a lastNoteEnd of 95500 gives 95.
int lengthSeconds(const VtChart* chart) { return chart->lastNoteEnd / 1000; }

}  // namespace

UploadManager::UploadManager() {
    // Every API reply is posted under kNotifyApiReply; onEvent filters out the types this class
    // does not send, and its return value goes back to the notifier.
    Notification::getInstance()->addObserver(
        this, kNotifyApiReply, [this](int type, void* data) { return onEvent(type, static_cast<ApiRequest*>(data)); });
}

// The observer and the upload tasks both hold lambdas that capture this, so both are withdrawn
// before the object goes.
UploadManager::~UploadManager() {
    Notification::getInstance()->removeObservers(this);
    ClientUpload::getInstance()->cancelByOwner(this);
}

// Without a handler set, statuses are dropped silently.
void UploadManager::report(int status, int a, int b) {
    if (onStatus) onStatus(status, a, b);
}

int UploadManager::getUploadType(VtChart* chart) {
    // A chart is unusable without a title, an artist, a version, at least one note and a span
    // between its first note and the end of its last. Otherwise the ids decide: no song id means a
    // new song, a song but no chart id means a new chart, and both set means an update.
    if (!chart || !chart->set) return kNotUploadable;
    const auto& song = chart->set->record;
    if (song.title().empty() || song.artist().empty() || chart->record.version().empty() ||
        chart->firstNoteTime == chart->lastNoteEnd || chart->record.notes() == 0) {
        return kNotUploadable;
    }
    if (song.sid() == 0) return kNewSong;
    if (chart->record.cid() == 0) return kNewChart;
    return kUpdate;
}

void UploadManager::createSong(VtChart* chart) {
    const auto& song = chart->set->record;
    // The stream is shared, so it is reset before each request body is built; every text field is
    // URL-encoded.
    text.str("");
    text << "type=1&title=" << ViretaClientHttp::urlEncode(song.title())
         << "&artist=" << ViretaClientHttp::urlEncode(song.artist())
         << "&version=" << ViretaClientHttp::urlEncode(chart->record.version())
         << "&mode=" << ParserUtil::getModeId(chart) << "&length=" << lengthSeconds(chart)
         << "&bpm=" << chart->record.bpm();
    // The created ids come back through onEvent as kUploadEntryCreated.
    ViretaClientHttp::getInstance()->request(kApiCreateEditor, text.str(), nullptr);
}

void UploadManager::createChart(int32_t songId, VtChart* chart) {
    text.str("");
    text << "type=2&sid=" << songId << "&length=" << lengthSeconds(chart)
         << "&version=" << ViretaClientHttp::urlEncode(chart->record.version())
         << "&mode=" << ParserUtil::getModeId(chart);
    ViretaClientHttp::getInstance()->request(kApiCreateEditor, text.str(), nullptr);
}

// Joins file names and hashes with commas in file order and encodes each list as a whole, so the
// commas travel as %2C: files a.vc and b.ogg give name=a.vc%2Cb.ogg. hashes must be at least as
// long as files.
std::string UploadManager::namesAndHashes() const {
    std::string names, digests;
    for (size_t i = 0; i < files.size(); ++i) {
        names += (i ? "," : "") + FileSystemUtil::getFileName(files[i]);
        digests += (i ? "," : "") + hashes[i];
    }
    return "&name=" + ViretaClientHttp::urlEncode(names) + "&hash=" + ViretaClientHttp::urlEncode(digests);
}

// Only an update can be signed. The chart file always comes first, followed by its resources minus
// the chart path itself. hashes is rebuilt in the same order as hex MD5 digests, so index i of
// both lists refers to the same file.
bool UploadManager::requestSign(VtChart* chart) {
    if (getUploadType(chart) != kUpdate) return false;
    files.clear();
    files.push_back(chart->getPath());
    std::vector<std::string> resources;
    chart->getResourceFiles(resources);
    for (const auto& path : resources) {
        if (path != chart->getPath()) files.push_back(path);
    }
    hashes.clear();
    for (const auto& path : files) hashes.push_back(MD5Generator::getInstance()->digestFile(path).toHex());
    text.str("");
    text << "cid=" << chart->record.cid() << namesAndHashes();
    ViretaClientHttp::getInstance()->request(kApiUploadSign, text.str(), nullptr);
    return true;
}

bool UploadManager::confirm(VtChart* chart) {
    // Reuses the lists from requestSign without rehashing the files, so both lists must still
    // match in length.
    if (getUploadType(chart) != kUpdate || files.empty() || hashes.size() != files.size()) return false;
    uint64_t size = 0;
    std::string main;
    for (size_t i = 0; i < files.size(); ++i) {
        size += FileSystemUtil::getFileSize(files[i]);
        // main is the digest of the first path containing .vc anywhere in it, and stays empty if
        // none does; size is the sum of all file sizes.
        if (main.empty() && contains(files[i], ".vc")) main = hashes[i];
    }
    text.str("");
    text << "cid=" << chart->record.cid() << namesAndHashes() << "&size=" << size << "&main=" << main
         << "&mode=" << ParserUtil::getModeId(chart) << "&diff=" << ViretaClientHttp::urlEncode(chart->record.version())
         << "&length=" << lengthSeconds(chart);
    ViretaClientHttp::getInstance()->request(kApiUploadConfirm, text.str(), nullptr);
    return true;
}

// Stops the uploads owned here and queued sign and create requests; a queued confirm request is
// left to run.
void UploadManager::cancel() {
    ClientUpload::getInstance()->cancelByOwner(this);
    ViretaClientHttp::getInstance()->cancelByType(kApiUploadSign);
    ViretaClientHttp::getInstance()->cancelByType(kApiCreateEditor);
}

// Codes -1 to -4 each map to their own refusal status; any other code gives 0, which callers use
// as a false test.
int UploadManager::refusalOf(int code) {
    switch (code) {
        case -4: return kUploadRefused4;
        case -3: return kUploadRefused3;
        case -2: return kUploadRefused2;
        case -1: return kUploadRefused1;
        default: return 0;
    }
}

bool UploadManager::onEvent(int type, ApiRequest* request) {
    // Cancelled replies are ignored silently, so cancel reports nothing.
    if (!request || request->code == kApiCancelled) return false;
    if (type != kApiUploadConfirm && type != kApiUploadSign && type != kApiCreateEditor) return false;
    int code = request->code;
    // kApiOffline is what the client posts when it fails a request at once, either while offline
    // or without a session.
    if (code == kApiOffline) {
        report(kUploadSessionLost);
        return false;
    }
    if (type == kApiUploadConfirm || type == kApiUploadSign) {
        if (refusalOf(code)) {
            report(refusalOf(code));
        } else if (code <= -10) {
            report(kUploadFileRefused, -code - 10, 0);
        } else if (code == 0 && type == kApiUploadConfirm) {
            report(kUploadConfirmed);
        } else if (code == 0) {
            // The previous sign reply is dropped first, so a failed new sign leaves none behind
            // and uploadNext does nothing.
            sign.reset();
            auto* reply = dynamic_cast<ReplyChartSign*>(request->reply);
            if (reply && reply->policies.size() == files.size()) {
                // keepReply stops the client from deleting the reply after notifying, which makes
                // sign its only owner; this path needs exactly one policy per file.
                request->keepReply = true;
                sign.reset(reply);
                next = 0;
                uploadNext();
            } else {
                report(kUploadFailed);
            }
        } else {
            report(kUploadFailed);
        }
        // Returns true for sign replies and false for confirm replies.
        return type == kApiUploadSign;
    }
    auto* created = dynamic_cast<ReplySongChart*>(request->reply);
    // In the create branch, -2 and -1 have statuses of their own and codes below -10 carry a
    // number in b (-12 gives b = 2). Success needs both ids non-zero and is reported as a = song
    // id, b = chart id. Code -10 itself falls through to kUploadFailed.
    if (code == -2) {
        report(kUploadCreateRefused);
    } else if (code == -1) {
        report(kUploadRefused1);
    } else if (code < -10) {
        report(kUploadCreateCode, 0, -code - 10);
    } else if (code == 0 && created && created->sid != 0 && created->cid != 0) {
        report(kUploadEntryCreated, created->sid, created->cid);
    } else {
        report(kUploadFailed);
    }
    return true;
}

// Uploads one file per call. Files with an empty policy are skipped, each still reported as
// progress (index, total). Once past the last file it reports (total, total) and stops without
// confirming.
void UploadManager::uploadNext() {
    if (!sign) return;
    const int total = static_cast<int>(files.size());
    while (next < files.size() && sign->policies[next].empty()) {
        report(kUploadFileProgress, static_cast<int>(next), total);
        next++;
    }
    if (next >= files.size()) {
        report(kUploadFileProgress, total, total);
        return;
    }
    std::string path = files[next];
    // Chart files are zipped under the same name in the temporary folder, and that archive is
    // uploaded in place of the file. A zip failure reports progress with -1 as b and halts the
    // chain.
    if (contains(path, ".vc")) {
        std::string archive =
            GlobalConfigBase::getPath(GlobalConfigBase::kTemporaryFolder) + FileSystemUtil::getFileName(path);
        FileSystemUtil::makeDirectories(GlobalConfigBase::getPath(GlobalConfigBase::kTemporaryFolder));
        int result = ArchiveUtil::zipFile(path, archive);
        if (result != 0) {
            report(kUploadFileProgress, static_cast<int>(next), -1);
            Logger::getInstance()->log(kTag, "zip pack fail: %d", result);
            return;
        }
        path = archive;
    }
    auto* task = new ClientUpload::FileInfo();
    task->url = ServerConfig::getInstance()->getUploadUrl();
    task->path = path;
    task->fields["policy"] = sign->policies[next];
    task->fields["signature"] = sign->signatures[next];
    // owner lets cancelByOwner find the task; value records the file index that is checked on
    // completion.
    task->owner = this;
    task->value = next;
    task->callback = [this](int code, ClientUpload::FileInfo* info) { onUploadFinished(code, info); };
    ClientUpload::getInstance()->addTask(task);
}

void UploadManager::onUploadFinished(int code, ClientUpload::FileInfo* info) {
    // Results whose index lies outside files are ignored, as are cancelled ones. A failure reports
    // -1 as b and halts the chain, leaving next on the failed file.
    if (info->value < 0 || static_cast<size_t>(info->value) >= files.size()) return;
    if (code == ClientUpload::kCancelled) return;
    const int total = static_cast<int>(files.size());
    if (code != 0) {
        report(kUploadFileProgress, static_cast<int>(next), -1);
        Logger::getInstance()->log(kTag, "upload code %d", code);
        return;
    }
    // Success reports the finished index against the total, then moves next on and starts the
    // following file.
    report(kUploadFileProgress, static_cast<int>(next), total);
    next++;
    uploadNext();
}
