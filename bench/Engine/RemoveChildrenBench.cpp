// Removing many children at once (a screen torn down, a list emptied): the
// cost grows in step with the number of children, with actions and
// schedules on each of them.
#include <benchmark/benchmark.h>

#include "BenchStage.h"

using namespace cocos2d;

namespace {

struct RunningScene : benchstage::HeadlessDirector {
    // The scene runs before any parent is added, so the children added later enter a running scene
    // and their actions and schedules are live when removal starts.
    RunningScene() {
        scene = Scene::create();
        run(scene);
    }
    Scene* scene = nullptr;
};

void BM_RemoveAllChildrenWithActions(benchmark::State& state) {
    RunningScene s;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building the children is kept off the clock; only the removal between ResumeTiming and
        // PauseTiming is measured.
        state.PauseTiming();
        Node* parent = Node::create();
        s.scene->addChild(parent);
        for (int i = 0; i < count; ++i) {
            Node* child = Node::create();
            parent->addChild(child);
            child->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));
            // The 10-second delay keeps the callback pending, so every child still has a schedule
            // when it is removed.
            child->scheduleOnce([](float) {}, 10.0f, "later");
        }
        state.ResumeTiming();
        parent->removeAllChildren();
        state.PauseTiming();
        parent->removeFromParent();
        // Clearing the pool frees the removed nodes now, so neither memory nor pool size builds up
        // from one iteration to the next.
        PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
// With multiplier 2 the counts are 1,250, 2,500, 5,000 and 10,000, and oN fits the times to a
// straight line in the count.
BENCHMARK(BM_RemoveAllChildrenWithActions)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Children leaving one by one, newest first (each removes itself, as finished notes do).
void BM_RemoveEachChildWithActions(benchmark::State& state) {
    RunningScene s;
    const int count = static_cast<int>(state.range(0));
    // Holds each child so they can be removed from outside their parent; it is cleared at the
    // start of every iteration.
    std::vector<Node*> children;
    for (auto _ : state) {
        state.PauseTiming();
        Node* parent = Node::create();
        s.scene->addChild(parent);
        children.clear();
        for (int i = 0; i < count; ++i) {
            Node* child = Node::create();
            parent->addChild(child);
            child->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));
            children.push_back(child);
        }
        state.ResumeTiming();
        // Reverse iteration removes the last-added child first, each by its own removeFromParent.
        for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->removeFromParent();
        state.PauseTiming();
        parent->removeFromParent();
        PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_RemoveEachChildWithActions)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
