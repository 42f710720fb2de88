// Cost of one key event and one touch event through the event dispatcher as
// the scene grows: the listener order is cached, so the cost follows the
// number of listeners, not the number of nodes.
#include <benchmark/benchmark.h>

#include "BenchStage.h"

using namespace cocos2d;

namespace {

constexpr int kListeners = 40;

struct DispatchScene : benchstage::HeadlessDirector {
    explicit DispatchScene(int nodes) {
        scene = Scene::create();
        // A tree of rows of 50 nodes, each row under its own parent.
        Node* row = nullptr;
        for (int i = 0; i < nodes; ++i) {
            if (i % 50 == 0) {
                row = Node::create();
                scene->addChild(row, i % 7);
            }
            Node* node = Node::create();
            row->addChild(node, i % 3);
            if (i % (nodes / kListeners) == 0) {
                auto* keys = EventListenerKeyboard::create();
                keys->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { ++heard; };
                director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
                auto* touches = EventListenerTouchOneByOne::create();
                touches->onTouchBegan = [this](Touch*, Event*) {
                    ++heard;
                    return false;
                };
                director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, node);
            }
        }
        run(scene);
    }

    Scene* scene = nullptr;
    long heard = 0;
};

void BM_KeyEvent(benchmark::State& state) {
    DispatchScene s(static_cast<int>(state.range(0)));
    EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
    for (auto _ : state) s.director->getEventDispatcher()->dispatchEvent(&event);
    benchmark::DoNotOptimize(s.heard);
}
BENCHMARK(BM_KeyEvent)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_TouchEvent(benchmark::State& state) {
    DispatchScene s(static_cast<int>(state.range(0)));
    Touch* touch = new Touch();
    touch->setTouchInfo(0, 100, 100);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.setTouches({touch});
    for (auto _ : state) s.director->getEventDispatcher()->dispatchEvent(&event);
    touch->release();
}
BENCHMARK(BM_TouchEvent)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The scene changes between events (a node comes and goes, as notes do
// during play): the order is rebuilt from the listeners' paths alone.
void BM_KeyEventAfterTreeChange(benchmark::State& state) {
    DispatchScene s(static_cast<int>(state.range(0)));
    EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
    Node* note = Node::create();
    note->retain();
    for (auto _ : state) {
        s.scene->addChild(note);
        note->removeFromParentAndCleanup(false);
        s.director->getEventDispatcher()->dispatchEvent(&event);
    }
    note->release();
}
BENCHMARK(BM_KeyEventAfterTreeChange)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
