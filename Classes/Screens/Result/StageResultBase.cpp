/*
 * Runs the result stage. init builds a ResultSession from the replaceable services source and
 * takes over the play stage's hand-over items. It stores the score, then opens the review pane,
 * offset dialog and result music before building the interface. The screen's actions go to the
 * session and switch stages through MainStage once the session has handed the play on. Server
 * replies to a score submission give the session its state and message, and give the review pane
 * the chart id and the earlier review.
 */
#include "StageResultBase.h"

#include <cstdio>
#include <mutex>

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "AudioEngine.h"
#include "AudioSound.h"
#include "Dialogs/RichDialog.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "LocalScoreManager.h"
#include "Logger.h"
#include "MainStage.h"
#include "MessageCenter.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "Score.h"
#include "ScoreSubmitter.h"
#include "StageIds.h"
#include "SubChartReview.h"
#include "ViretaClientHttp.h"
#include "VtChart.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Interface effects of SampleManager.
constexpr int kEffectBack = 1;
constexpr int kEffectStart = 2;
constexpr float kMessageSeconds = 2.5f;
// Language texts of the offset dialog.
constexpr int kTextOffsetLine1 = 1003;
constexpr int kTextOffsetLine2 = 1004;
constexpr int kTextOffsetGlobal = 1022;
constexpr int kTextOffsetChart = 1023;
constexpr float kDialogWidthInFonts = 27.0f;

}  // namespace

// A function-local static, so tests can assign another factory before the stage initialises. By
// default it returns liveServices().
std::function<ResultSession::Services()>& StageResultBase::servicesSource() {
    static std::function<ResultSession::Services()> source = [] { return liveServices(); };
    return source;
}

// now and localTime keep their defaults, so stamps come from the system clock. reloadChart answers
// -1 when the play has no chart.
ResultSession::Services StageResultBase::liveServices() {
    ResultSession::Services services;
    services.isOnline = [] { return ViretaClientHttp::getInstance()->isOnline(); };
    services.submit = [](Score& score, const PlayInfo& play) {
        ScoreSubmitter submitter;
        return submitter.submit(score, play);
    };
    services.reloadChart = [](PlayInfo& play) { return play.chart ? play.chart->load(nullptr, false) : -1; };
    services.hexVersion = [] {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->getHexVersion();
    };
    services.replayFolder = GlobalConfigBase::getPath(GlobalConfigBase::kReplayFolder);
    return services;
}

StageResultBase::StageResultBase() = default;

StageResultBase::~StageResultBase() {
    if (_musicId >= 0) AudioEngine::getInstance()->releaseSound(_musicId);
}

bool StageResultBase::init() {
    if (!Stage::init()) return false;
    // The play stage held messages back for the length of the play.
    MessageCenter::getInstance()->paused = false;
    _session = std::make_unique<ResultSession>(servicesSource()());
    GlobalCache* cache = GlobalCache::getInstance();
    const bool complete = _session->takeHandOver(*cache);
    // The items are cleared whether or not the hand-over was complete, since the session now owns
    // them and the cache must not pass them on again.
    cache->clearPlayItems();
    if (!complete) {
        Logger::getInstance()->error("Result", "Incomplete hand-over: back to the song list");
        if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageSongSelect);
        // Returning false after the switch keeps the stage from building an interface around a
        // missing play.
        return false;
    }
    // Stored before anything is shown, so that no way off the screen loses it.
    _session->compareAndRecord(*LocalScoreManager::getInstance());
    Score* score = _session->score();
    Logger::getInstance()->log("Result", "type %d score %u combo %u counts %u %u %u %u grade %d",
                               _session->play()->playType, score->getScore(), score->getMaxCombo(), score->getCount(0),
                               score->getCount(2), score->getCount(4), score->getCount(6), score->getGrade());
    if (score->isRecordable()) openReviewPane();
    if (_session->wantsOffsetDialog()) openOffsetDialog();
    if (_session->playsResultMusic()) startResultMusic();
    buildUI();
    return true;
}

void StageResultBase::openReviewPane() {
    Score* score = _session->score();
    _review = new SubChartReview();
    // The pane gets the score, combo, accuracy and chart hash now. Its chart id and earlier review
    // arrive later through passReviewState.
    _review->init(this, static_cast<int32_t>(score->getScore()), static_cast<int32_t>(score->getMaxCombo()),
                  score->getAccuracy(), _session->chartHash());
    _subStages.push_back(_review);
}

// The submission tells the pane the chart's online id and the player's earlier review of it.
void StageResultBase::passReviewState(int code, const ReplyScoreSubmit* reply) {
    // Codes 0 and 1 are the ones ResultSession treats as accepted. Any other code, a null reply or
    // no pane leaves the pane as it is.
    if ((code != 0 && code != 1) || !reply || !_review) return;
    _review->_chartId = reply->cid;
    _review->setReviewState(reply->review.like, reply->review.dislike, reply->review.donated);
}

// True only when a pane existed and closeIfShown reports that it was open.
bool StageResultBase::closeReviewPane() { return _review && _review->closeIfShown(); }

void StageResultBase::openOffsetDialog() {
    const float font = LayoutMetrics::getInstance()->getValue("NormalFont_H");
    RichDialog* dialog = RichDialog::create();
    if (!dialog) return;
    // The dialog is 27 font heights wide and the visible height tall, anchored at its bottom
    // centre on the middle of the screen's bottom edge.
    dialog->init(Size(kDialogWidthInFonts * font, _visibleSize.height));
    dialog->setAnchorPoint(Vec2(0.5f, 0));
    dialog->setPosition(Vec2(_visibleSize.width * 0.5f, 0));
    dialog->addTitle("Oops!", 1.2f * font);
    dialog->addTitle(I18nManager::lookup(kTextOffsetLine1), font);
    dialog->addTitle(I18nManager::lookup(kTextOffsetLine2), font);
    char change[48];
    std::snprintf(change, sizeof change, "Change by: %d ms", _session->suggestedOffset());
    dialog->addTitle(change, 1.1f * font);
    // The button ids are the OffsetAnswer values, so onDialogClosed can pass the pressed id
    // straight to answerOffset.
    dialog->addButton(I18nManager::lookup(kTextOffsetGlobal), ResultSession::kOffsetGlobal, font);
    dialog->addButton(I18nManager::lookup(kTextOffsetChart), ResultSession::kOffsetChart, font);
    dialog->addButton("No", ResultSession::kOffsetNo, font);
    dialog->setTag(kOffsetDialogTag);
    dialog->_onResult = [this](RichDialog* closed, int id) { onDialogClosed(closed, id); };
    addChild(dialog, kOffsetDialogZ);
    _offsetDialog = dialog;
}

void StageResultBase::startResultMusic() {
    AudioEngine* engine = AudioEngine::getInstance();
    // The id is kept even when no sound comes of it, so the destructor can release the resource
    // when the id is not negative.
    _musicId = engine->loadResource(kResultMusic, true);
    AudioSound* sound = engine->getSound(_musicId);
    if (!sound) {
        Logger::getInstance()->error("Result", "No result music %s", kResultMusic);
        return;
    }
    AudioSound* playing = engine->startSound(sound);
    if (!playing) return;
    float volume = 1.0f;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        // mainVolume is a percentage, so 80 gives a volume of 0.8. It is read under configMutex
        // because the configuration is shared.
        volume = static_cast<float>(GlobalConfigBase::getInstance()->mainVolume) / 100.0f;
    }
    playing->setVolume(volume);
    playing->play();
}

void StageResultBase::onDialogClosed(Node* dialog, int buttonId) {
    // A null dialog or one with another tag is ignored.
    if (!dialog || dialog->getTag() != kOffsetDialogTag) return;
    _session->answerOffset(buttonId);
    _offsetDialog = nullptr;
}

bool StageResultBase::closeOffsetDialog() {
    if (!_offsetDialog) return false;
    // The dialog is removed without an answer, so neither offset changes.
    _offsetDialog->removeFromParentAndCleanup(true);
    _offsetDialog = nullptr;
    return true;
}

void StageResultBase::showSessionMessage(const ResultSession::Message& message) {
    // An empty text means there is nothing to tell, e.g. when the replay was already saved.
    if (!message.text.empty()) showMessage(message.text, message.kind, kMessageSeconds);
}

void StageResultBase::saveReplay() { showSessionMessage(_session->saveReplay()); }

void StageResultBase::retry() {
    if (!_session->play()) return;
    // The start effect sounds even if the hand-over then fails and the stage stays.
    SampleManager::getInstance()->playEffect(kEffectStart);
    if (!_session->retry(*GlobalCache::getInstance())) return;
    if (MainStage* main = MainStage::getInstance()) main->switchTo(kStagePlay);
}

void StageResultBase::watchReplay() {
    if (!_session->play() || !_session->record()) return;
    SampleManager::getInstance()->playEffect(kEffectStart);
    if (!_session->watchReplay(*GlobalCache::getInstance())) return;
    if (MainStage* main = MainStage::getInstance()) main->switchTo(kStagePlay);
}

void StageResultBase::backToSelect() {
    if (!tryLeave()) return;
    SampleManager::getInstance()->playEffect(kEffectBack);
    if (MainStage* main = MainStage::getInstance()) main->switchTo(kStageSongSelect);
}

bool StageResultBase::canSubmit() const { return _session->canSubmit(); }

void StageResultBase::submitScore() { _session->submitScore(); }

bool StageResultBase::onServerReply(int requestType, void* record) {
    if (requestType == kSubmitRequest) {
        auto* request = static_cast<ApiRequest*>(record);
        if (request) {
            // dynamic_cast gives null for any other reply type, which onSubmitReply and
            // passReviewState both accept.
            const auto* reply = dynamic_cast<const ReplyScoreSubmit*>(request->reply);
            showSessionMessage(_session->onSubmitReply(request->code, reply));
            passReviewState(request->code, reply);
        }
    }
    // The base stage still sees every reply, whether it was handled here or not.
    return Stage::onServerReply(requestType, record);
}
