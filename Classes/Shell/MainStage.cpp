/*
 * Hosts every screen as a child Stage of one engine scene and switches between them by id. Stage
 * factories live in a static id table that registerStage extends, and hooks added with
 * addSceneHooks run at init and at destruction. A switch either replaces the current stage at once
 * or first adds a pending stage beside it and promotes it later. A replaced stage is retained,
 * detached and released by a one-shot scheduler callback. update turns frame time into a
 * millisecond clock that is copied into interfaceClock every frame.
 */
#include "MainStage.h"

#include <map>

#include "Animation/AnimationClocks.h"
#include "Input/EventDelegate.h"
#include "Logger.h"
#include "Stage.h"
#include "StageIds.h"
#include "StageStart.h"
#include "StageTest.h"
#include "Util/UIUtilWidgets.h"
#include "Widgets/Textbox.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace {

MainStage* g_mainStage = nullptr;

// Built on first use with the shell's two stages; registerStage adds to or overrides it.
std::map<int, MainStage::StageCreator>& creators() {
    static std::map<int, MainStage::StageCreator> table = {
        {kStageTest, [] { return StageTest::create(); }},
        {kStageStart, [] { return StageStart::create(); }},
    };
    return table;
}

std::vector<std::pair<MainStage::SceneHook, MainStage::SceneHook>>& sceneHooks() {
    static std::vector<std::pair<MainStage::SceneHook, MainStage::SceneHook>> hooks;
    return hooks;
}

}  // namespace

bool MainStage::registerStage(int id, StageCreator creator) {
    // operator[] replaces any creator already registered for the id; the result is always true.
    creators()[id] = std::move(creator);
    return true;
}

void MainStage::addSceneHooks(SceneHook onInit, SceneHook onDestroy) {
    sceneHooks().emplace_back(std::move(onInit), std::move(onDestroy));
}

MainStage* MainStage::create() {
    auto* scene = new MainStage();
    // Set before init, so hooks and the first stage created inside init already find the scene
    // through getInstance.
    g_mainStage = scene;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

MainStage* MainStage::getInstance() { return g_mainStage; }

MainStage::~MainStage() {
    // Destroy hooks run first, while the edit box and the stages awaiting release still exist.
    for (auto& hook : sceneHooks())
        if (hook.second) hook.second(this);
    TextboxManager* boxes = TextboxManager::getInstance();
    // The shared text-box manager is reset only if it still points at this scene's edit box.
    if (boxes->_editBox == _editBox) {
        boxes->reset();
        boxes->_editBox = nullptr;
    }
    // Stages whose delayed release never fired drop the reference that releaseLater took.
    for (Stage* stage : _releaseList) stage->release();
    if (g_mainStage == this) g_mainStage = nullptr;
}

bool MainStage::init() {
    if (!Scene::init()) return false;
    _zCounter = 0;
    _clock = 0.0;
    // The interface clock is this scene's from its first frame on.
    interfaceClock = _clock;
    // The edit box exists before the init hooks run and before the first stage.
    createSharedEditBox();
    for (auto& hook : sceneHooks())
        if (hook.first) hook.first(this);
    // The pointer dispatcher of the interface toolkit, rooted here; released
    // at termination.
    if (!globalEventDelegate) globalEventDelegate = new EventDelegate();
    globalEventDelegate->setRoot(this);
    scheduleUpdate();
    // The start stage opens at z order 1, since the counter was just reset to 0.
    switchTo(kStageStart, 0);
    return true;
}

void MainStage::createSharedEditBox() {
    _editBox = UIUtil::createEditBox(cocos2d::Size(1, 1), nullptr);
    _editBox->setVisible(false);
    _editBox->setInputMode(cocos2d::extension::EditBox::InputMode::SINGLE_LINE);
    _editBox->setReturnType(cocos2d::extension::EditBox::KeyboardReturnType::DONE);
    addChild(_editBox);
    TextboxManager::getInstance()->_editBox = _editBox;
}

Stage* MainStage::createStage(int id) {
    auto found = creators().find(id);
    // Unknown ids and creators that return null both give null, logged under the tag "MS".
    if (found == creators().end()) {
        Logger::getInstance()->error("MS", "no stage %d here", id);
        return nullptr;
    }
    Stage* stage = found->second();
    if (!stage) {
        Logger::getInstance()->error("MS", "stage %d could not be created", id);
        return nullptr;
    }
    stage->_owner = this;
    return stage;
}

void MainStage::switchTo(int id, unsigned flags) {
    Stage* stage = createStage(id);
    if (!stage) {
        // A failed creation leaves every stage as it was and only tells the current one.
        if (_current) _current->onSwitchFailed();
        return;
    }
    if (_current) {
        _current->stopRunning();
        releaseLater(_current);
    }
    // A stage still waiting for its second step would otherwise stay in the
    // scene for good.
    if (_pending) releaseLater(_pending);
    _current = stage;
    _pending = nullptr;
    // Forward switches stack one z step above the last: from a counter of 3 the new stage is added
    // at 4, or at 2 with kSwitchBack.
    _zCounter += (flags & kSwitchBack) ? -1 : 1;
    stage->startRunning();
    addChild(stage, _zCounter);
    Logger::getInstance()->log("MS", "switch to %d", id);
}

void MainStage::prepareSwitch(int id, unsigned flags) {
    Stage* stage = createStage(id);
    if (!stage) {
        if (_current) _current->onSwitchFailed();
        return;
    }
    // The current stage stops taking input but stays current and visible until finishSwitch.
    if (_current) _current->stopRunning();
    if (_pending) releaseLater(_pending);
    if (flags & kSwitchHidden) stage->setVisible(false);
    // Placed one z step from the counter without moving it; finishSwitch then takes the counter
    // from this z order.
    addChild(stage, (flags & kSwitchBack) ? _zCounter - 1 : _zCounter + 1);
    _pending = stage;
}

void MainStage::finishSwitch() {
    // Without a prepared stage this does nothing.
    if (!_pending) return;
    if (_current) releaseLater(_current);
    _current = _pending;
    _pending = nullptr;
    // Undoes the hiding that kSwitchHidden applied in prepareSwitch.
    _current->setVisible(true);
    _zCounter = _current->getLocalZOrder();
    _current->startRunning();
}

void MainStage::releaseLater(Stage* stage) {
    // The extra reference keeps the stage alive after removal from the scene drops the scene's own
    // reference.
    stage->retain();
    _releaseList.push_back(stage);
    stage->removeFromParentAndCleanup(true);
    // A repeat count of 0 makes the callback fire once, about 0.01 seconds later.
    getScheduler()->schedule([this](float dt) { releasePending(dt); }, this, 0.01f, 0, 0.0f, false, "ms_tod");
}

void MainStage::releasePending(float dt) {
    std::vector<Stage*> stages;
    // Swapping first empties the member list before any release runs.
    stages.swap(_releaseList);
    for (Stage* stage : stages) stage->release();
}

void MainStage::update(float dt) {
    // dt is in seconds; a frame of 0.016 seconds adds 16 to the millisecond clock.
    _clock += static_cast<double>(dt * 1000.0f);
    interfaceClock = _clock;
}
