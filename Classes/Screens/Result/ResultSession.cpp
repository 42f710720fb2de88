/*
 * Holds one finished play's PlayInfo, Score and PlayRecord in unique pointers and decides what the
 * result screen does with them. take fills them and derives the chart hash and the suggested
 * offset. Comparison, storage, the replay header and the replay file build on a complete session.
 * retry and watchReplay release the play (and record) into the hand-over list. Submission is a
 * small state machine: submitScore moves it to waiting, onSubmitReply settles it, and only a
 * network failure lets a new attempt start.
 */
#include "ResultSession.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "ApiReplies.h"
#include "ChartSet.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "IntegerFormat.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "ReplayFile.h"
#include "Score.h"
#include "VtChart.h"

namespace {

// Language texts of the result screen.
constexpr int kTextRank = 702;
constexpr int kTextScore = 703;
constexpr int kTextReplaySaved = 716;
constexpr int kTextNotKept = 2003;
constexpr int kTextChartRefused = 2004;
constexpr const char* kSubmitSuccess = "Submit success";
constexpr const char* kReplayNotSaved = "The replay could not be saved: ";

}  // namespace

ResultSession::ResultSession(Services services) : _services(std::move(services)) {}

ResultSession::~ResultSession() = default;

// The session takes ownership of all three items whether or not the hand-over is complete.
bool ResultSession::takeHandOver(const GlobalCache& cache) {
    take(static_cast<PlayInfo*>(cache.getPlayItem(0)), static_cast<Score*>(cache.getPlayItem(1)),
         static_cast<PlayRecord*>(cache.getPlayItem(2)));
    return isComplete();
}

void ResultSession::take(PlayInfo* play, Score* score, PlayRecord* record) {
    _play.reset(play);
    _score.reset(score);
    _record.reset(record);
    _hash = isComplete() ? _play->chart->getHashDigest().toHex() : std::string();
    // lround rounds half away from zero: a mean of -17.5 ms suggests -18, and 15.4 suggests 15.
    if (_score) _suggestedOffset = static_cast<int32_t>(std::lround(_score->offsetMean));
}

bool ResultSession::isComplete() const { return _play && _play->chart && _score; }

// Dereferences play and score unchecked, so the session must be complete. Score counts 0, 2, 4 and
// 6 are taken as best, cool, good and miss.
LocalScore ResultSession::buildRecord() const {
    LocalScore record;
    record.mod = static_cast<uint32_t>(_play->mods);
    record.rank = static_cast<uint8_t>(_score->getGrade());
    record.level = _score->getJudgeLevel();
    record.score = _score->getScore();
    record.combo = _score->getMaxCombo();
    record.best = _score->getCount(0);
    record.cool = _score->getCount(2);
    record.good = _score->getCount(4);
    record.miss = _score->getCount(6);
    record.acc = _score->getAccuracy();
    record.time = _services.now();
    return record;
}

void ResultSession::compareAndRecord(LocalScoreManager& store) {
    if (!isComplete()) return;
    // The differences stay zero when the chart and mode have no local best yet.
    _differences.fill(0);
    // The best is read before this play is stored, so the play is never compared with itself.
    if (const LocalScore* best = store.getBest(_hash, _play->mode)) {
        const LocalScore now = buildRecord();
        _differences = {static_cast<int32_t>(now.score - best->score), static_cast<int32_t>(now.combo - best->combo),
                        static_cast<int32_t>(now.best - best->best),   static_cast<int32_t>(now.cool - best->cool),
                        static_cast<int32_t>(now.good - best->good),   static_cast<int32_t>(now.miss - best->miss)};
    }
    if (_score->isRecordable()) store.addScore(_hash, _play->mode, buildRecord());
}

// Strictly above the threshold: 15 ms asks nothing, while -16 ms opens the dialog.
bool ResultSession::wantsOffsetDialog() const { return std::abs(_suggestedOffset) > kOffsetThreshold; }

// kOffsetNo and any other button change nothing. The global change is made under configMutex,
// which guards the shared configuration.
void ResultSession::answerOffset(int button) {
    if (button == kOffsetGlobal) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userOffset += _suggestedOffset;
    } else if (button == kOffsetChart && _play && _play->chart) {
        auto& record = _play->chart->record;
        record.set_offset(record.offset() + _suggestedOffset);
        _play->chart->dirty = true;
    }
}

bool ResultSession::playsResultMusic() const {
    if (!_score) return false;
    const int32_t grade = _score->getGrade();
    return grade >= 1 && grade <= 3;
}

bool ResultSession::retry(GlobalCache& cache) {
    if (!_play || !_play->chart) return false;
    _play->playType = kPlayNormal;
    _play->validate();
    // When the reload fails, the play stays owned here and the hand-over list is untouched. With
    // no reloadChart service, the chart is reused as it is.
    if (_services.reloadChart && _services.reloadChart(*_play) != 0) return false;
    cache.clearPlayItems();
    // Releasing passes ownership to the cache. Afterwards play() is null, so a retry can succeed
    // only once per session.
    cache.pushPlayItem(_play.release());
    return true;
}

bool ResultSession::watchReplay(GlobalCache& cache) {
    if (!_play || !_play->chart || !_record) return false;
    // The chart is reloaded before the play type changes, so a failed reload leaves the play as it
    // was.
    if (_services.reloadChart && _services.reloadChart(*_play) != 0) return false;
    _play->playType = kPlayReplay;
    cache.clearPlayItems();
    cache.pushPlayItem(_play.release());
    cache.pushPlayItem(_record.release());
    return true;
}

ReplayHeader ResultSession::replayHeader() const {
    ReplayHeader header;
    header.writerVersion = _services.hexVersion ? _services.hexVersion() : GlobalConfigBase::kHexVersion;
    header.chartHash = _hash;
    VtChart* chart = _play->chart;
    header.chartVersion = chart->record.version();
    // Title and artist come from the play's chart set, else the chart's own set, else the chart
    // itself.
    ChartSet* set = _play->chartSet ? _play->chartSet : chart->set;
    header.title = set ? set->record.title() : chart->title;
    header.artist = set ? set->record.artist() : chart->artist;
    header.score = _score->getScore();
    header.maxCombo = _score->getMaxCombo();
    header.best = _score->getCount(0);
    header.cool = _score->getCount(2);
    header.good = _score->getCount(4);
    header.miss = _score->getCount(6);
    header.mode = static_cast<uint32_t>(_play->mode);
    header.mods = static_cast<uint32_t>(_play->mods);
    header.judgeLevel = static_cast<uint32_t>(_play->judgeLevel);
    return header;
}

ResultSession::Message ResultSession::saveReplay() {
    // Runs at most once per session. A second call, a missing record or an incomplete play returns
    // an empty message, which the screen does not show.
    if (_replaySaved || !_record || !isComplete()) return {};
    std::tm localTime{};
    if (_services.localTime) {
        localTime = _services.localTime();
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &localTime);
    }
    const std::string name = ReplayFile::fileName(localTime);
    std::string folder = _services.replayFolder;
    // An empty folder leaves a bare file name, relative to the working directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!ReplayFile::save(folder + name, replayHeader(), *_record)) {
        Logger::getInstance()->error("Result", "Replay not saved: %s%s", folder.c_str(), name.c_str());
        return {kReplayNotSaved + name, 1};
    }
    _replaySaved = true;
    Logger::getInstance()->log("Result", "Replay saved: %s%s", folder.c_str(), name.c_str());
    return {I18nManager::lookup(kTextReplaySaved) + name, 2};
}

bool ResultSession::canSubmit() const {
    if (!isComplete()) return false;
    if (!_score->isRecordable()) {
        Logger::getInstance()->info("Score", "hide:1");
        return false;
    }
    if (!_services.isOnline()) return false;
    if (_play->unranked || _play->playType != kPlayNormal) {
        Logger::getInstance()->info("Score", "hide:2");
        return false;
    }
    if (_hash.empty()) {
        Logger::getInstance()->info("Score", "hide:3");
        return false;
    }
    return true;
}

void ResultSession::submitScore() {
    // Only a first attempt, or one after a network failure, may submit. The waiting, finished and
    // refused states ignore further calls.
    if (_submission != kNotSubmitted && _submission != kNetworkFailed) return;
    if (!isComplete() || !_services.isOnline() || !_score->isRecordable()) return;
    // The state moves to waiting only when the request was actually sent.
    if (_services.submit(*_score, *_play)) _submission = kWaiting;
}

ResultSession::Message ResultSession::onSubmitReply(int code, const void* replyObject) {
    const auto* reply = static_cast<const ReplyScoreSubmit*>(replyObject);
    Message message;
    VtChart* chart = _play ? _play->chart : nullptr;
    if (code == 0 && reply) {
        // A server rank takes priority. Otherwise a server score is shown with its difference to
        // this play; e.g. 1200 against 1000 fills in 1200 and 200.
        if (reply->rank > 0) {
            message = {formatIntegers(I18nManager::lookup(kTextRank), {reply->rank}), 2};
        } else if (reply->score > 0) {
            const long long difference = static_cast<long long>(reply->score) - (_score ? _score->getScore() : 0);
            message = {formatIntegers(I18nManager::lookup(kTextScore), {reply->score, difference}), 2};
        } else {
            message = {kSubmitSuccess, 2};
        }
        if (chart) {
            chart->record.set_status(kChartOnlineKept);
            chart->record.set_cid(static_cast<uint32_t>(reply->cid));
        }
    }
    if (code < 0) Logger::getInstance()->info("Score", "Submit ret:%d", code);
    // Code 1 finishes like 0, but since the code 0 branch above skipped it, it shows no message
    // and leaves the chart record unchanged.
    if (code == 0 || code == 1) {
        _submission = kFinished;
    } else if (code == kReplyChartRefused) {
        if (chart) chart->record.set_status(kChartOnlineRefused);
        _submission = kRefused;
        message = {I18nManager::lookup(kTextChartRefused), 1};
    } else if (code == kReplyAlreadyKept) {
        if (chart) chart->record.set_status(kChartOnlineKept);
        _submission = kFinished;
    } else if (code == kReplyNotKept) {
        _submission = kFinished;
        message = {I18nManager::lookup(kTextNotKept), 1};
    } else if (code <= kReplyNetworkFailure) {
        _submission = kNetworkFailed;
    } else {
        _submission = kFinished;
    }
    return message;
}
