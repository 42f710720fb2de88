/*
 * Runs the review pane over a chart's result stage: giving gold, liking or disliking, and opening
 * the chart's discussion page. init stores the score and chart and subscribes to the pane's
 * notification key and to API replies. show builds the node tree once from a UI script and
 * registers a touch handler. onTouch turns a pressed icon's tag into a request, and onReply
 * updates the icons, gold count and status from the answer. The root's tag is 1 while shown and 0
 * while hidden or fading out, and each request turns on the stage's waiting mark until its reply.
 */
#include "SubChartReview.h"

#include <mutex>

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Input/EventDelegate.h"
#include "Logger.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ReviewRequests.h"
#include "Script/UIS.h"
#include "Script/UISNode.h"
#include "ServerConfig.h"
#include "Stage.h"
#include "ViretaClientHttp.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

using namespace cocos2d;
using namespace ReviewRequests;

namespace {

constexpr const char* kScript = "script_review.vui";
constexpr const char* kSheet = "review.plist";
constexpr int kErrorMessage = 1;
constexpr float kMessageSeconds = 2.5f;

// This returns null when the script has no node of that name; setFrame and the setters below check
// each widget before use.
Node* widgetOf(UIS& script, const char* name) {
    UISNode* node = script.findNode(name);
    return node ? node->_widget : nullptr;
}

// The tag is set even when the frame is missing, so a press still dispatches the new action.
void setFrame(Sprite* icon, const char* frame, int action) {
    if (!icon) return;
    if (SpriteFrame* found = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) icon->setSpriteFrame(found);
    icon->setTag(action);
}

}  // namespace

SubChartReview::SubChartReview(LinkOpener opener) : _opener(std::move(opener)) {}

SubChartReview::~SubChartReview() {
    // The delegate is unregistered only if show registered it; a pane that was never shown leaves
    // it alone.
    if (_handlerOn && globalEventDelegate) globalEventDelegate->unregisterDelegate(kEventTag);
}

void SubChartReview::init(Stage* owner, int32_t points, int32_t maxCombo, float accuracy,
                          const std::string& chartHash) {
    _owner = owner;
    _zOrder = kRootZ;
    _points = points;
    _maxCombo = maxCombo;
    _accuracy = accuracy;
    _chartHash = chartHash;
    // A newly set-up pane starts with no review sent and a chart id of 0.
    _reviewDone = false;
    _chartId = 0;
    Notification* centre = Notification::getInstance();
    centre->addObserver(this, kNotification, [this](int code, void* data) { return onEvent(code, data); });
    centre->addObserver(this, kNotifyApiReply, [this](int code, void* data) { return onReply(code, data); });
}

bool SubChartReview::isShown() const { return _root && _root->getTag() == 1; }

void SubChartReview::show() {
    // The tree is built once. A second show, or one without an owner stage, does nothing, and a
    // hidden pane keeps its tree.
    if (_root || !_owner) return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    auto* root = ui::Layout::create();
    root->setContentSize(_owner->_visibleSize);
    root->setPosition(Vec2::ZERO);
    // Tag 0 marks the pane hidden. isShown reads this tag rather than visibility, which stays on
    // during a fade-out.
    root->setTag(0);
    root->setVisible(false);
    root->setCascadeOpacityEnabled(true);
    _owner->addChild(root, _zOrder);
    _root = root;
    _script = std::make_unique<UIS>();
    // If the script fails to load, the tree stays empty and every widget pointer stays null, but
    // the touch handler below is still registered.
    if (_script->load(kScript)) {
        _script->createGroup("", root, false);
        _like = dynamic_cast<Sprite*>(widgetOf(*_script, "_icon-1"));
        _dislike = dynamic_cast<Sprite*>(widgetOf(*_script, "_icon-2"));
        _gold = dynamic_cast<Sprite*>(widgetOf(*_script, "_icon-3"));
        _goldText = dynamic_cast<ui::Text*>(widgetOf(*_script, "_text-3"));
        _status = dynamic_cast<ui::Text*>(widgetOf(*_script, "_text-6"));
    } else {
        Logger::getInstance()->error("Review", "cannot load %s", kScript);
    }
    if (globalEventDelegate) {
        globalEventDelegate->registerDelegate(
            kEventTag, [this](int code, Node* node, Vec2 position) { return onTouch(code, node, position); });
        _handlerOn = true;
    }
}

bool SubChartReview::onEvent(int code, void* data) {
    // Code 1 hides and code 0 shows; other codes do nothing. Every code is passed on to other
    // observers.
    if (code == 1) hide();
    if (code != 0) return false;
    // Without a chart id the pane does not open, and the stage shows the cannot-review message
    // instead.
    if (_chartId == 0) {
        showError(kTextCannotReview);
        return false;
    }
    show();
    // A pane that is already shown is not faded in again.
    if (isShown()) return false;
    _root->setTag(1);
    _root->setVisible(true);
    _root->stopAllActions();
    // Setting opacity to 0 first makes the fade-in start from transparent, even when a fade-out
    // was stopped partway.
    _root->setOpacity(0);
    _root->runAction(FadeIn::create(kFadeSeconds));
    return false;
}

void SubChartReview::hide() {
    // Visibility stays on until the Hide action runs, so a second hide during the fade passes this
    // check and restarts the fade.
    if (!_root || !_root->isVisible()) return;
    _root->setTag(0);
    _root->stopAllActions();
    _root->runAction(Sequence::create(FadeOut::create(kFadeSeconds), Hide::create(), nullptr));
    // Hiding also clears the stage's waiting mark, even while a reply is still pending.
    _owner->showWaiting(false);
}

// Returns true when the pane was visible and is now fading out, so the caller knows the close was
// taken.
bool SubChartReview::closeIfShown() {
    if (!_root || !_root->isVisible()) return false;
    hide();
    return true;
}

void SubChartReview::setReviewState(bool liked, bool disliked, int count) {
    // This builds the tree if needed so the icons exist before their frames are set; it does not
    // make the pane visible.
    show();
    // A liked icon carries the withdraw tag, so the next press takes the like back. For example,
    // liked = true gives result-good1.png with tag 5.
    setFrame(_like, liked ? "result-good1.png" : "result-good0.png", liked ? kWithdrawLike : kLike);
    setFrame(_dislike, disliked ? "result-bad1.png" : "result-bad0.png", disliked ? kWithdrawDislike : kDislike);
    setGoldCount(count);
}

void SubChartReview::setGoldCount(int count) {
    if (_goldText) _goldText->setString(count < 1 ? I18nManager::lookup(kTextNoGold) : std::to_string(count));
    // Above the gold limit the gold icon gets the no-action tag, so presses on it fall to the
    // default case. A count below 1 shows the no-gold text.
    if (_gold) _gold->setTag(count > kGoldLimit ? kNone : kGold);
}

void SubChartReview::setStatus(int textId) {
    if (_status) _status->setString(I18nManager::lookup(textId));
}

void SubChartReview::showError(int textId) {
    if (_owner) _owner->showMessage(I18nManager::lookup(textId), kErrorMessage, kMessageSeconds);
}

bool SubChartReview::onTouch(int eventCode, Node* node, Vec2 position) {
    // Every touch event is stopped from reaching other handlers, whether or not it is a press.
    if (globalEventDelegate) globalEventDelegate->stopPropagation();
    if (eventCode != kPointerPress || !node) return false;
    switch (node->getTag()) {
        case kGold:
            // The reply arrives in onReply, which updates the gold count and clears the waiting
            // mark.
            ViretaClientHttp::getInstance()->request(kApiDonate, goldBody(_chartHash, _chartId), nullptr);
            setStatus(kTextGiving);
            _owner->showWaiting(true);
            break;
        case kDiscussion: {
            // The address carries the user id and session token from the global config, read under
            // its lock.
            std::string address =
                ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "talk/chart?cid=" + std::to_string(_chartId);
            {
                std::lock_guard<std::recursive_mutex> lock(configMutex);
                GlobalConfigBase* config = GlobalConfigBase::getInstance();
                address += "&uid=" + std::to_string(config->userId) + "&key=" + config->getToken();
            }
            _opener(address);
            break;
        }
        case kClose: hide(); break;
        case kLike:
        case kDislike:
        case kWithdrawLike:
        // The tag itself is the action passed on: like, dislike or one of their withdrawals.
        case kWithdrawDislike: rate(node->getTag()); break;
        default: break;
    }
    return false;
}

void SubChartReview::rate(int action) {
    // Only one rating is accepted per pane. After a review reply, every further press shows the
    // cannot-review message.
    if (_reviewDone) {
        showError(kTextCannotReview);
        return;
    }
    // An empty body means enciphering failed, so nothing is sent and the waiting mark stays off.
    const std::string body = ratingBody(_chartId, signedText(_points, _maxCombo, _accuracy), action);
    if (body.empty()) {
        showError(kTextCannotReview);
        return;
    }
    ViretaClientHttp::getInstance()->request(kApiChartLike, body, nullptr);
    // Withdrawing a like shows the liking text, and withdrawing a dislike shows the disliking
    // text.
    setStatus(action == kLike || action == kWithdrawLike ? kTextLiking : kTextDisliking);
    _owner->showWaiting(true);
}

bool SubChartReview::onReply(int type, void* data) {
    // Only gold and rating replies are handled here; every reply still reaches the other
    // observers.
    if ((type != kApiDonate && type != kApiChartLike) || !data) return false;
    auto* request = static_cast<ApiRequest*>(data);
    if (type == kApiDonate) {
        auto* reply = dynamic_cast<ReplyDonate*>(request->reply);
        // A zero code without a donation reply, or a code with no mapped text, shows nothing.
        if (request->code == 0 && reply) {
            setGoldCount(reply->gold);
        } else if (int text = goldErrorText(request->code)) {
            showError(text);
        }
    } else if (auto* reply = dynamic_cast<ReplyChartReview*>(request->reply)) {
        setReviewState(reply->like, reply->dislike, reply->donated);
        _reviewDone = true;
    } else if (int text = ratingErrorText(request->code)) {
        showError(text);
    }
    // The waiting mark is cleared for every handled reply, whether it succeeded or failed.
    if (_owner) _owner->showWaiting(false);
    return false;
}
