/*
 * Browses the online song catalogue and downloads chart packs into the local library. Queries go
 * out through ViretaClientHttp, and their replies come back through the onEvent observer, which
 * under catalogueMutex fills songs and rows, a song's chart list, or a DownloadBatch for a pack.
 * Batches wait in queue, and each checkQueue posts one importStep to the import worker. importStep
 * starts one missing file through ClientDownload, and onDownload records the result, unpacks
 * archives and posts the next step. A complete batch is merged from the buffer folder into the
 * song folder and reloaded. Failed batches are parked in kept by chart id so download can retry
 * them, OnlineChartManager holds the mutex for its whole life, and progress reaches onProgress on
 * the main thread.
 */
#include "OnlineChartLoader.h"

#include "ApiRequest.h"
#include "ArchiveUtil.h"
#include "ChartManager.h"
#include "ChartSet.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "MD5Generator.h"
#include "Notification.h"
#include "ServerConfig.h"
#include "ThreadingUtil.h"
#include "Util.h"
#include "ViretaClientHttp.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

namespace {

OnlineChartLoaderCore* s_instance = nullptr;
cocos2d::Scheduler* s_scheduler = nullptr;
constexpr const char* kTag = "OCL";

// Only regular files count, so a folder with a file's name is not taken as present.
bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// The pack and slot count stay; every slot goes back to waiting, so startNextFile checks each file
// again.
void DownloadBatch::reset() {
    done = 0;
    std::fill(states.begin(), states.end(), kWaiting);
}

// A function-local static outlives any instance, so destroyInstance and posted steps can lock it.
// It is recursive because holders such as OnlineChartManager and onEvent call into code that locks
// it again.
std::recursive_mutex& OnlineChartLoaderCore::catalogueMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

OnlineChartLoaderCore* OnlineChartLoaderCore::getInstance() {
    if (!s_instance) s_instance = new OnlineChartLoaderCore();
    return s_instance;
}

// s_instance is cleared under the lock before deletion, so posted import steps, progress steps and
// download callbacks find no instance, or a different one, and skip.
void OnlineChartLoaderCore::destroyInstance() {
    std::lock_guard<std::recursive_mutex> lock(catalogueMutex());
    OnlineChartLoaderCore* core = s_instance;
    s_instance = nullptr;
    delete core;
}

// Holds the catalogue lock for the object's whole life, so it must be destroyed on the thread that
// made it.
OnlineChartManager::OnlineChartManager() {
    OnlineChartLoaderCore::catalogueMutex().lock();
    _core = OnlineChartLoaderCore::getInstance();
}

OnlineChartManager::~OnlineChartManager() { OnlineChartLoaderCore::catalogueMutex().unlock(); }

OnlineChartLoaderCore::OnlineChartLoaderCore() {
    s_scheduler = cocos2d::Director::getInstance()->getScheduler();
    Notification::getInstance()->addObserver(
        this, kNotifyApiReply, [this](int type, void* data) { return onEvent(type, static_cast<ApiRequest*>(data)); });
}

// Observers go first so no reply lands during teardown; downloads owned by this core are
// cancelled, and queued and kept batches are freed.
OnlineChartLoaderCore::~OnlineChartLoaderCore() {
    Notification::getInstance()->removeObservers(this);
    ClientDownload::getInstance()->cancelByOwner(this);
    onCachePurge();
    for (DownloadBatch* batch : queue) delete batch;
}

// After this, a failed chart needs a fresh pack query instead of a retry.
bool OnlineChartLoaderCore::onCachePurge() {
    for (auto& [chartId, batch] : kept) delete batch;
    kept.clear();
    return false;
}

// Rejects empty, absolute, backslash, NUL and colon names, and any empty, "." or ".." segment, so
// "a/b.png" passes while "a//b", "../x" and "a/" do not.
bool OnlineChartLoaderCore::isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || name.find(':') != std::string::npos) {
        return false;
    }
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return name.back() != '/';
}

// Song id 12 and uid 3 give the song folder path followed by "_song_12/3/".
std::string OnlineChartLoaderCore::finalFolder(const ReplyChartPack& pack) const {
    return GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder) + "_song_" + std::to_string(pack.sid) + "/" +
           std::to_string(pack.uid) + "/";
}

// Files are downloaded here first and merged into finalFolder only once the whole batch is in.
std::string OnlineChartLoaderCore::bufferFolder(const ReplyChartPack& pack) const {
    return GlobalConfigBase::getPath(GlobalConfigBase::kBufferFolder) + "chart/" + std::to_string(pack.sid) + "/" +
           std::to_string(pack.uid) + "/";
}

// Turning it on resumes queued imports; while it is off, queries and import steps return at once.
void OnlineChartLoaderCore::setEnabled(bool on) {
    enabled = on;
    if (on) checkQueue();
}

void OnlineChartLoaderCore::resetQuery() {
    word.clear();
    mode = kAllModes;
    listId = 0;
}

void OnlineChartLoaderCore::clearCallbacks() {
    onListChanged = nullptr;
    onSongInfo = nullptr;
    onProgress = nullptr;
}

// A list id overrides word and mode: listId 0, word "abc" and mode 2 give "word=abc&mode=2".
std::string OnlineChartLoaderCore::songQueryText() const {
    std::string text;
    if (listId != 0) {
        text = "list=" + std::to_string(listId);
    } else {
        text = "word=" + ViretaClientHttp::urlEncode(word);
        if (mode != kAllModes) text += "&mode=" + std::to_string(mode);
    }
    return text;
}

// Listeners hear a count of 0 only when there were rows to clear.
void OnlineChartLoaderCore::clearRows() {
    if (songs.empty()) return;
    songs.clear();
    rows.clear();
    if (onListChanged) onListChanged(0);
}

// The same query as last time sends nothing and only repeats the current count. onSongRows resets
// the hash to 0 on failure, so the same query can be sent again.
void OnlineChartLoaderCore::querySongs() {
    if (!enabled) return;
    std::string text = songQueryText();
    uint64_t hash = Util::bkdrHash(text);
    if (hash == lastQueryHash) {
        if (onListChanged) onListChanged(static_cast<int>(songs.size()));
        return;
    }
    clearRows();
    lastQueryHash = hash;
    // The query text travels with the request, so that a reply to a query
    // that a newer one replaced is not mixed into the newer one's rows.
    ViretaClientHttp::getInstance()->request(kApiSongList, text, new ApiRequestTag{0, 0, text, ""});
}

// Pages on the uptime of the last row, while the tag carries the query without its start, so the
// hash check in onSongRows still matches. rows is never empty here, because songs and rows are
// filled and cleared together.
void OnlineChartLoaderCore::queryMoreSongs() {
    if (songs.empty()) {
        querySongs();
        return;
    }
    if (!enabled) return;
    std::string query = songQueryText();
    std::string text = query + "&start=" + std::to_string(rows.back()->song->uptime);
    ViretaClientHttp::getInstance()->request(kApiSongList, text, new ApiRequestTag{0, 0, query, ""});
}

OnlineSongMeta* OnlineChartLoaderCore::getRow(size_t index) const {
    return index < rows.size() ? rows[index] : nullptr;
}

RowList<ChartRow>* OnlineChartLoaderCore::getSongCharts(int32_t songId) {
    auto it = songs.find(songId);
    return it == songs.end() ? nullptr : &it->second->charts;
}

void OnlineChartLoaderCore::clearSongCharts(int32_t songId) {
    auto it = songs.find(songId);
    if (it != songs.end()) it->second->charts.clear();
}

// A song whose charts are already loaded is answered from memory. showAll searches for "s" plus
// the song id instead of the current word. Earlier chart-list requests are cancelled so that only
// the newest reply counts.
void OnlineChartLoaderCore::queryCharts(int32_t songId, bool showAll) {
    if (!enabled) return;
    auto it = songs.find(songId);
    if (it != songs.end() && !it->second->charts.empty()) {
        if (onSongInfo) onSongInfo(songId, it->second.get());
        return;
    }
    std::string text = "sid=" + std::to_string(songId);
    if (showAll) {
        text += "&word=s" + std::to_string(songId);
    } else {
        text += "&word=" + ViretaClientHttp::urlEncode(word);
        if (mode != kAllModes) text += "&mode=" + std::to_string(mode);
    }
    auto* client = ViretaClientHttp::getInstance();
    client->cancelByType(kApiChartList);
    client->request(kApiChartList, text, new ApiRequestTag{songId, 0, "", ""});
}

// A batch is matched on both song and chart id.
DownloadBatch* OnlineChartLoaderCore::findQueued(int32_t songId, int32_t chartId) const {
    for (DownloadBatch* batch : queue) {
        if (batch->pack->sid == songId && batch->pack->cid == chartId) return batch;
    }
    return nullptr;
}

// A batch already queued is left alone. A kept, failed batch is reset and queued again without
// asking for a new pack; otherwise the pack is requested, with the song and chart ids in the tag.
void OnlineChartLoaderCore::download(int32_t songId, int32_t chartId) {
    if (!enabled || (songId == 0 && chartId == 0)) return;
    if (findQueued(songId, chartId)) return;
    auto it = kept.find(chartId);
    if (it != kept.end()) {
        DownloadBatch* batch = it->second;
        kept.erase(it);
        batch->reset();
        queue.push_back(batch);
        checkQueue();
        return;
    }
    ViretaClientHttp::getInstance()->request(kApiChartDownload, "cid=" + std::to_string(chartId),
                                             new ApiRequestTag{songId, chartId, "", ""});
    Logger::getInstance()->log(kTag, "start query %d", chartId);
}

// Each call posts a single import step, which runs under the catalogue lock and does nothing once
// the core is destroyed.
void OnlineChartLoaderCore::checkQueue() {
    ThreadingUtil::getInstance()->post(
        [](void*) {
            std::lock_guard<std::recursive_mutex> lock(catalogueMutex());
            if (s_instance) s_instance->importStep();
        },
        nullptr, kImportQueue, false);
}

// Only song lists, chart lists and pack replies are handled here.
bool OnlineChartLoaderCore::onEvent(int type, ApiRequest* request) {
    if (type != kApiSongList && type != kApiChartList && type != kApiChartDownload) return false;
    std::lock_guard<std::recursive_mutex> lock(catalogueMutex());
    if (type == kApiSongList) onSongRows(request);
    if (type == kApiChartList) onChartRows(request);
    if (type == kApiChartDownload) onPack(request);
    return true;
}

// A reply whose tag text hashes differently belongs to a replaced query; a reply without a tag is
// accepted. Taking the rows out of the reply leaves them owned by songs, with rows holding
// borrowed pointers. A song id already present keeps its first entry, and newestStableTime keeps
// the latest uptime of any stable row.
void OnlineChartLoaderCore::onSongRows(ApiRequest* request) {
    if (request->userData && Util::bkdrHash(request->userData->text1) != lastQueryHash) {
        Logger::getInstance()->log(kTag, "reply of an older song query dropped");
        return;
    }
    auto* reply = dynamic_cast<ReplySongList*>(request->reply);
    if (request->code != 0 || !reply) {
        lastQueryHash = 0;
    } else {
        request->keepReply = true;
        for (auto& row : reply->rows) {
            if (songs.count(row->id)) continue;
            if (row->stable && row->uptime > 0 && static_cast<uint32_t>(row->uptime) > newestStableTime) {
                newestStableTime = static_cast<uint32_t>(row->uptime);
            }
            auto meta = std::make_unique<OnlineSongMeta>();
            int32_t id = row->id;
            meta->song = std::move(row);
            rows.push_back(meta.get());
            songs[id] = std::move(meta);
        }
        delete reply;
        request->reply = nullptr;
    }
    if (onListChanged) onListChanged(static_cast<int>(songs.size()));
}

// Without a tag the song id is 0. A reply for a song no longer in the catalogue is dropped
// untouched, and rows with a mode at or above kAllModes are left out.
void OnlineChartLoaderCore::onChartRows(ApiRequest* request) {
    // A query replaced by a newer one reports nothing; any other failure is
    // reported as a missing list, so the store pane can say so.
    if (request->code == kApiCancelled) return;
    int32_t songId = request->userData ? request->userData->first : 0;
    auto* reply = dynamic_cast<ReplyChartList*>(request->reply);
    if (request->code != 0 || !reply) {
        if (onSongInfo) onSongInfo(songId, nullptr);
        return;
    }
    auto it = songs.find(songId);
    if (it == songs.end()) return;
    request->keepReply = true;
    OnlineSongMeta* meta = it->second.get();
    meta->charts.clear();
    for (auto& row : reply->rows) {
        if (row->mode < kAllModes) meta->charts.push_back(std::move(row));
    }
    delete reply;
    request->reply = nullptr;
    if (onSongInfo) onSongInfo(songId, meta);
}

// A missing tag or a cancelled request ends silently. A pack for another chart id counts as a
// failure. Once detached from the request the pack is owned here, so every return frees it until
// the batch takes it. One unsafe name refuses the whole pack.
void OnlineChartLoaderCore::onPack(ApiRequest* request) {
    auto* pack = dynamic_cast<ReplyChartPack*>(request->reply);
    if (!request->userData || request->code == kApiCancelled) return;
    if (request->code != 0 || !pack || pack->cid != request->userData->second) {
        // Without a pack there is no batch: the download ends here, and says so.
        Logger::getInstance()->error(kTag, "no pack for chart %d (code %d)", request->userData->second, request->code);
        reportProgress(request->userData->first, request->userData->second, kProgressQueryFailed);
        return;
    }
    request->keepReply = true;
    request->reply = nullptr;
    std::unique_ptr<ReplyChartPack> owned(pack);
    Logger::getInstance()->log(kTag, "Query result: %d have %d", pack->cid, static_cast<int>(pack->files.size()));
    for (const auto& file : pack->files) {
        if (!isSafeName(file->name) || !isSafeName(file->file)) {
            Logger::getInstance()->error(kTag, "refused pack %d: file name \"%s\" leaves the song folder", pack->cid,
                                         file->name.c_str());
            reportProgress(pack->sid, pack->cid, kProgressRefused);
            return;
        }
    }
    auto* batch = new DownloadBatch();
    batch->total = static_cast<uint32_t>(pack->files.size());
    batch->states.assign(batch->total, DownloadBatch::kWaiting);
    batch->pack = std::move(owned);
    // A fresh pack replaces any failed batch kept for the same chart.
    auto old = kept.find(batch->pack->cid);
    if (old != kept.end()) {
        delete old->second;
        kept.erase(old);
    }
    queue.push_back(batch);
    // Files already in the final folder with a matching MD5 count as done before any download, so
    // a pack that is complete on disk goes straight to import.
    for (uint32_t i = 0; i < batch->total; ++i) {
        if (isPresent(*batch->pack, *batch->pack->files[i])) {
            batch->states[i] = DownloadBatch::kPresent;
            batch->done++;
        }
    }
    checkQueue();
}

// The stored hash is compared with the hex MD5 of the file in the final folder.
bool OnlineChartLoaderCore::isPresent(const ReplyChartPack& pack, const ChartPackFile& file) const {
    std::string path = finalFolder(pack) + file.name;
    return fileExists(path) && MD5Generator::getInstance()->digestFile(path).toHex() == file.hash;
}

// Runs on the import worker under the lock. Complete batches at the front are imported, and
// deleted or parked in kept, in a loop. The first incomplete batch gets one file started and the
// step ends; the download callback posts the next one. When only present files remained, the batch
// is now complete and another step is posted to import it.
void OnlineChartLoaderCore::importStep() {
    if (!enabled) return;
    while (!queue.empty()) {
        DownloadBatch* batch = queue.front();
        if (batch->done == batch->total) {
            queue.pop_front();
            if (importBatch(*batch)) {
                delete batch;
            } else {
                kept[batch->pack->cid] = batch;
            }
            continue;
        }
        startNextFile(*batch);
        if (batch->done == batch->total) checkQueue();
        return;
    }
}

// Present files found on the way count as done. The first missing file is fetched from the chart
// files base plus sid/uid/file into the buffer folder. Names containing ".vc" get "_" appended so
// onDownload treats them as archives to unpack and delete, and any old copy of the target is
// removed first. With 2 of 5 done, progress reports 40.
bool OnlineChartLoaderCore::startNextFile(DownloadBatch& batch) {
    const ReplyChartPack& pack = *batch.pack;
    for (uint32_t i = 0; i < batch.total; ++i) {
        if (batch.states[i] != DownloadBatch::kWaiting) continue;
        const ChartPackFile& file = *pack.files[i];
        if (isPresent(pack, file)) {
            batch.states[i] = DownloadBatch::kPresent;
            batch.done++;
            continue;
        }
        batch.states[i] = DownloadBatch::kTransferring;
        std::string buffer = bufferFolder(pack);
        FileSystemUtil::makeDirectories(buffer);
        std::string source = ServerConfig::getInstance()->getServerUrl(kRoleChartFiles) + std::to_string(pack.sid) +
                             "/" + std::to_string(pack.uid) + "/" + file.file;
        std::string target = buffer + file.name + (contains(file.name, ".vc") ? "_" : "");
        remove(target.c_str());
        auto* task = new ClientDownload::FileInfo();
        task->path = target;
        task->userData = new DownloadToken{pack.sid, pack.cid, static_cast<int32_t>(i)};
        task->toFront = true;
        // Runs under the lock and checks that this core still exists; otherwise it only frees the
        // token.
        task->callback = [this](int code, ClientDownload::FileInfo* info) {
            std::lock_guard<std::recursive_mutex> lock(catalogueMutex());
            if (s_instance == this) {
                onDownload(code, info);
            } else {
                delete static_cast<DownloadToken*>(info->userData);
            }
        };
        ClientDownload::getInstance()->addTask(source, this, task);
        reportProgress(pack.sid, pack.cid, static_cast<int>(batch.done * 100 / batch.total));
        return true;
    }
    return false;
}

void OnlineChartLoaderCore::removeBatchFromQueue(std::deque<DownloadBatch*>& queue, DownloadBatch* batch) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (*it == batch) {
            queue.erase(it);
            return;
        }
    }
}

// The batch leaves the queue but is kept for download to retry, replacing any other batch kept for
// the chart, and the failure code is reported.
void OnlineChartLoaderCore::keepFailed(DownloadBatch* batch, int value) {
    removeBatchFromQueue(queue, batch);
    auto old = kept.find(batch->pack->cid);
    if (old != kept.end() && old->second != batch) delete old->second;
    kept[batch->pack->cid] = batch;
    reportProgress(batch->pack->sid, batch->pack->cid, value);
}

// The token is owned here on every path. A result for a batch no longer queued, for example one
// already failed, is ignored. Negative codes are reported as they are and positive ones as a
// transport failure. An archive unpacks in place in the buffer folder; a ".vc_" archive is then
// deleted, while a ".zip" stays.
void OnlineChartLoaderCore::onDownload(int code, ClientDownload::FileInfo* info) {
    std::unique_ptr<DownloadToken> token(static_cast<DownloadToken*>(info->userData));
    info->userData = nullptr;
    if (!token) return;
    DownloadBatch* batch = findQueued(token->songId, token->chartId);
    if (!batch || token->fileIndex < 0 || static_cast<uint32_t>(token->fileIndex) >= batch->total) return;
    Logger::getInstance()->print(kTag, "download ret: %d, path:%s", code, info->path.c_str());
    batch->states[static_cast<size_t>(token->fileIndex)] = DownloadBatch::kTransferred;
    if (code != 0) {
        keepFailed(batch, code < 0 ? code : ClientDownload::kTransportFailed);
        checkQueue();
        return;
    }
    batch->done++;
    const std::string& path = info->path;
    bool vcArchive = contains(path, ".vc_");
    if (vcArchive || contains(path, ".zip")) {
        std::string folder = FileSystemUtil::getParentDirectory(path);
        if (!ArchiveUtil::unzip(path, folder)) {
            Logger::getInstance()->error(kTag, vcArchive ? "Failed to unzip vc zip %s" : "Failed to unzip zip %s",
                                         path.c_str());
            // Nothing of a pack that did not unpack is merged into the library.
            FileSystemUtil::removeDirectory(bufferFolder(*batch->pack));
            keepFailed(batch, kProgressImportFailed);
            checkQueue();
            return;
        }
        if (vcArchive) remove(path.c_str());
    }
    reportProgress(batch->pack->sid, batch->pack->cid, static_cast<int>(batch->done * 100 / batch->total));
    checkQueue();
}

// With no buffer folder, because every file was already present, the merge is skipped. The whole
// _song_<sid> folder is then reloaded, so charts from every uid count, and no chart at all means
// failure. The set is stamped with the song id and, when known, the cover, then saved. The block
// scope releases the library handle before success is reported.
bool OnlineChartLoaderCore::importBatch(DownloadBatch& batch) {
    const ReplyChartPack& pack = *batch.pack;
    std::string buffer = bufferFolder(pack);
    std::string songFolder =
        GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder) + "_song_" + std::to_string(pack.sid) + "/";
    FileSystemUtil::makeDirectories(finalFolder(pack));
    if (FileSystemUtil::isDirectory(buffer, false) &&
        FileSystemUtil::mergeFolder(finalFolder(pack), buffer, true, true) != 0) {
        Logger::getInstance()->error(kTag, "merge of %s failed", buffer.c_str());
        reportProgress(pack.sid, pack.cid, kProgressImportFailed);
        return false;
    }
    {
        ChartManager library;
        ChartSet* set = library->reloadFolder(songFolder);
        if (!set || set->getChartCount() == 0) {
            Logger::getInstance()->error(kTag, "import of %d found no chart in %s", pack.cid, songFolder.c_str());
            reportProgress(pack.sid, pack.cid, kProgressImportFailed);
            return false;
        }
        set->record.set_sid(static_cast<uint32_t>(pack.sid));
        auto song = songs.find(pack.sid);
        if (song != songs.end() && !song->second->song->cover.empty()) {
            set->record.set_coverurl(song->second->song->cover);
        }
        set->markDirty();
        set->save();
    }
    reportProgress(pack.sid, pack.cid, kProgressImported);
    Logger::getInstance()->log(kTag, "All done, import %d", pack.cid);
    return true;
}

// The instance is looked up when the step runs on the main thread, so a destroyed core is never
// called. Values are percentages from 0 to 100 or one of the progress status codes.
void OnlineChartLoaderCore::reportProgress(int32_t songId, int32_t chartId, int value) {
    s_scheduler->performFunctionInCocosThread([songId, chartId, value] {
        std::lock_guard<std::recursive_mutex> lock(catalogueMutex());
        if (s_instance && s_instance->onProgress) s_instance->onProgress(songId, chartId, value);
    });
}
