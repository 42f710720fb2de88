/*
 * Shared fixture for the shell tests. ProbeStage stands in for every real screen: it counts live
 * instances in `alive` and appends one text line per lifecycle, dialog and key callback to the
 * static `calls` log, so a test can compare what MainStage did against a list of strings.
 * ShellTest registers a probe factory for each id from 1 to kStageStart, creates MainStage and
 * runs it on the headless director. The log is cleared once in SetUp, not on stage switches.
 */
#pragma once
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "Input/EventDelegate.h"
#include "Logger.h"
#include "MainStage.h"
#include "Stage.h"
#include "StageIds.h"
#include "ThreadingUtil.h"

// A stage that records what MainStage does with it.
class ProbeStage : public Stage {
public:
    static inline int alive = 0;
    static inline std::vector<std::string> calls;

    static ProbeStage* create(int id) {
        auto* stage = new ProbeStage();
        stage->_id = id;
        // A failed init deletes the object directly instead of autoreleasing it, and the caller
        // gets nullptr.
        if (!stage->init()) {
            delete stage;
            return nullptr;
        }
        // Handed to the autorelease pool, as cocos2d create functions do; a parent or an explicit
        // retain has to keep it alive.
        stage->autorelease();
        return stage;
    }
    // Incremented here and decremented in the destructor, so `alive` is the number of probes not
    // yet freed.
    ProbeStage() { ++alive; }
    ~ProbeStage() override { --alive; }

    void startRunning() override { calls.push_back("start " + std::to_string(_id)); }
    void stopRunning() override {
        // The base class runs first and the line is recorded after it.
        Stage::stopRunning();
        calls.push_back("stop " + std::to_string(_id));
    }
    void onSwitchFailed() override { calls.push_back("failed " + std::to_string(_id)); }
    void onExit() override {
        Stage::onExit();
        calls.push_back("exit " + std::to_string(_id));
    }
    void onDialogClosed(cocos2d::Node* dialog, int buttonIndex) override {
        Stage::onDialogClosed(dialog, buttonIndex);
        calls.push_back("dialog " + std::to_string(buttonIndex));
    }
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override {
        Stage::onKeyPressed(keyCode, event);
        calls.push_back("key " + std::to_string(static_cast<int>(keyCode)));
    }

    int _id = 0;
};

// A headless director running MainStage, with probe stages in place of the
// real screens for the ids 1 to 6 (6 is the first stage).
class ShellTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        ProbeStage::calls.clear();
        // The id is captured by value, so each factory builds a probe carrying its own id.
        for (int id = 1; id <= kStageStart; ++id) MainStage::registerStage(id, [id] { return ProbeStage::create(id); });
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        run(main);
    }

    void TearDown() override {
        // The dispatcher listens on this test's director: the next test gets its own.
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        HeadlessDirector::TearDown();
        ThreadingUtil::destroyInstance();
    }

    // Valid only while the current stage came from one of the probe factories, since the cast is
    // not checked.
    ProbeStage* current() const { return static_cast<ProbeStage*>(main->getCurrentStage()); }

    MainStage* main = nullptr;
};
