/*
 * Checks the event dispatcher's ordering and bookkeeping by dispatching keyboard, custom and touch
 * events straight to it over a running scene. Listeners only append their names to `log`, so each
 * test compares the order of calls. Negative fixed priorities are heard before listeners tied to
 * scene nodes and positive ones after, while node listeners are heard topmost first. Stopping
 * propagation, adding or removing listeners mid-dispatch, and node lifetime each change who is
 * heard. A touch subclass shares one Touch object across phases to check claiming and swallowing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"

using namespace cocos2d;

namespace {

class EventDispatcherTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        scene = Scene::create();
        // The scene runs before any test adds nodes, so listeners on nodes added to it are active.
        run(scene);
        dispatcher = director->getEventDispatcher();
    }

    // Builds an autoreleased listener that logs `name` on key press and, with `stop`, ends the
    // dispatch there; name and stop are captured by value because the listener outlives the call.
    EventListenerKeyboard* keyListener(const std::string& name, bool stop = false) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this, name, stop](EventKeyboard::KeyCode, Event* event) {
            log.push_back(name);
            if (stop) event->stopPropagation();
        };
        return listener;
    }

    void pressKey() {
        // A KEY_A press built on the stack and given to the dispatcher directly, bypassing the
        // view.
        EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
        dispatcher->dispatchEvent(&event);
    }

    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, NegativeFixedThenTopmostNodeThenPositiveFixed) {
    Node* below = Node::create();
    Node* above = Node::create();
    Node* aboveChild = Node::create();
    scene->addChild(above, 5);
    scene->addChild(below, 1);
    // Node listeners are heard in reverse draw order: `above` draws last, its child with z -1 just
    // before it, and `below` (z 1) earliest.
    above->addChild(aboveChild, -1);  // drawn before `above` itself
    // Registration order is scrambled; the expected log shows the order comes from priorities and
    // the tree, not from the order of these calls.
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed+1"), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("below"), below);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("aboveChild"), aboveChild);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("above"), above);
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed-99999"), -99999);
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed-1"), -1);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-99999", "fixed-1", "above", "aboveChild", "below", "fixed+1"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
    // `first` at -2 runs before `second` at -1 and stops the dispatch, so `second` is not called.
    dispatcher->addEventListenerWithFixedPriority(keyListener("first", true), -2);
    dispatcher->addEventListenerWithFixedPriority(keyListener("second"), -1);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(EventDispatcherTest, AnEventObjectStoppedOnceIsHeardAgainWhenDispatchedAgain) {
    // The director reuses its event objects from frame to frame.
    bool stopNext = true;
    auto* first = EventListenerKeyboard::create();
    first->onKeyPressed = [&](EventKeyboard::KeyCode, Event* event) {
        log.push_back("first");
        if (stopNext) event->stopPropagation();
        stopNext = false;
    };
    dispatcher->addEventListenerWithFixedPriority(first, -2);
    dispatcher->addEventListenerWithFixedPriority(keyListener("second"), -1);
    EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
    // The first dispatch stops after "first"; the second dispatch of the same object starts
    // unstopped, so "second" is heard, and the flag is clear afterwards.
    dispatcher->dispatchEvent(&event);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_FALSE(event.isStopped());

    log.clear();
    dispatcher->addCustomEventListener("tick", [this](EventCustom* event) {
        log.push_back("tick");
        event->stopPropagation();
    });
    // Both listeners share a name; the one added first is heard first and stops each dispatch, so
    // "never" stays out of the log on the reused event too.
    dispatcher->addCustomEventListener("tick", [this](EventCustom*) { log.push_back("never"); });
    EventCustom tick("tick");
    dispatcher->dispatchEvent(&tick);
    dispatcher->dispatchEvent(&tick);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(EventDispatcherTest, ListenersRemovedDuringDispatchAreNotCalledAndAddedOnesWait) {
    auto* second = keyListener("second");
    auto* added = keyListener("added");
    auto* first = EventListenerKeyboard::create();
    first->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        log.push_back("first");
        // Removing `second` here keeps it from being called even though it was due later in this
        // dispatch.
        dispatcher->removeEventListener(second);
        // `added` is not called in this dispatch; on the next one it is the only listener left,
        // since `first` removed itself.
        dispatcher->addEventListenerWithFixedPriority(added, -5);
        dispatcher->removeEventListener(first);
    };
    dispatcher->addEventListenerWithFixedPriority(first, -2);
    dispatcher->addEventListenerWithFixedPriority(second, -1);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesOutsideTheRunningTreeArePaused) {
    // A node listener on a node outside the running scene is not called until the node enters it,
    // and stops being called again once it leaves.
    Node* node = Node::create();
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener("node"), node);
    pressKey();
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"node"}));
    log.clear();
    node->removeFromParent();
    pressKey();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, DeletingANodeRemovesItsListeners) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = keyListener("node");
    // Retained so the listener can be inspected after the node is freed; the final count of 1
    // means the dispatcher gave back its own reference.
    listener->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    node->removeFromParent();
    frame();  // the pool releases the node
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();
}

TEST_F(EventDispatcherTest, ZeroPriorityAndDoubleRegistrationAreRefused) {
    auto* listener = keyListener("once");
    // Fixed priority 0 is refused, so the listener stays unregistered.
    dispatcher->addEventListenerWithFixedPriority(listener, 0);
    EXPECT_FALSE(listener->isRegistered());
    dispatcher->addEventListenerWithFixedPriority(listener, -1);
    // A listener already registered is not registered again, so one key press logs "once" a single
    // time.
    dispatcher->addEventListenerWithFixedPriority(listener, -2);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"once"}));
}

TEST_F(EventDispatcherTest, CustomEventsReachListenersOfTheirNameWithTheirData) {
    int payload = 5;
    void* seen = nullptr;
    int other = 0;
    dispatcher->addCustomEventListener("drop", [&](EventCustom* e) { seen = e->getUserData(); });
    dispatcher->addCustomEventListener("focus", [&](EventCustom*) { ++other; });
    // The user-data pointer arrives unchanged, and only listeners of the same name are called.
    dispatcher->dispatchCustomEvent("drop", &payload);
    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(other, 0);
    // Removing all "drop" listeners stops later deliveries.
    dispatcher->removeCustomEventListeners("drop");
    seen = nullptr;
    dispatcher->dispatchCustomEvent("drop", &payload);
    EXPECT_EQ(seen, nullptr);
}

TEST_F(EventDispatcherTest, FrameEventsFollowUpdateVisitAndDraw) {
    for (const char* name : {Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT, Director::EVENT_AFTER_DRAW})
        dispatcher->addCustomEventListener(name, [this, name](EventCustom*) { log.push_back(name); });
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT,
                                             Director::EVENT_AFTER_DRAW}));
}

// One-by-one touches: the topmost claiming listener gets the touch's moves and
// end; swallowing keeps it from the listeners below.
class TouchTest : public EventDispatcherTest {
protected:
    // Builds a one-by-one touch listener whose began handler returns `claim`; only a claimed touch
    // gets its moves and end, and `swallow` decides whether listeners below still see the begin.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        return listener;
    }

    void touch(EventTouch::EventCode code) {
        EventTouch event;
        event.setEventCode(code);
        // Every phase carries the same `finger`, so moves and ends belong to the touch that began.
        event.setTouches({&finger});
        dispatcher->dispatchEvent(&event);
    }

    Touch finger;
};

TEST_F(TouchTest, SwallowedTouchStaysWithItsClaimer) {
    Node* top = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom);
    // Added last at equal z, `top` is drawn over `bottom` and hears the touch first.
    scene->addChild(top);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("bottom", true, false), bottom);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("top", true, true), top);
    touch(EventTouch::EventCode::BEGAN);
    touch(EventTouch::EventCode::MOVED);
    touch(EventTouch::EventCode::ENDED);
    // After the end, a further move has no claimer and reaches no one.
    touch(EventTouch::EventCode::MOVED);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top moved", "top ended"}));
}

TEST_F(TouchTest, UnclaimedTouchPassesOnAndNonSwallowingSharesIt) {
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom);
    scene->addChild(middle);
    scene->addChild(top);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("bottom", true, true), bottom);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("middle", true, false), middle);
    // `top` returns false, so despite swallowing it passes the touch on. `middle` claims without
    // swallowing, so `bottom` also begins and claims, and the end goes to both claimers in the
    // same order.
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("top", false, true), top);
    touch(EventTouch::EventCode::BEGAN);
    touch(EventTouch::EventCode::ENDED);
    EXPECT_EQ(log,
              (std::vector<std::string>{"top began", "middle began", "bottom began", "middle ended", "bottom ended"}));
}

TEST_F(TouchTest, LayerTouchAndKeyboardHandlers) {
    struct InputLayer : Layer {
        bool onTouchBegan(Touch*, Event*) override {
            ++began;
            return true;
        }
        void onTouchEnded(Touch*, Event*) override { ++ended; }
        void onKeyPressed(EventKeyboard::KeyCode code, Event*) override { pressed = static_cast<int>(code); }
        int began = 0;
        int ended = 0;
        int pressed = -1;
    };
    // Built with new, init() and autorelease(), since the local type has no create() function.
    auto* layer = new InputLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    touch(EventTouch::EventCode::BEGAN);
    touch(EventTouch::EventCode::ENDED);
    pressKey();
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    // 121 is the code GLViewInputTest lists for the A key, which pressKey() sends.
    EXPECT_EQ(layer->pressed, 121);
    layer->setKeyboardEnabled(false);
    layer->pressed = -1;
    // With the keyboard disabled, the layer's key handler is no longer called.
    pressKey();
    EXPECT_EQ(layer->pressed, -1);
}

}  // namespace
