// Frame time (CPU) of a headless director running a scene of 10,000 moving
// nodes: scheduler, actions and the transform walk, with nothing drawn.
#include <benchmark/benchmark.h>

#include "BenchStage.h"

using namespace cocos2d;

namespace {

// Nodes are laid out in rows of 1,280 (i % 1280 across, i / 1280 * 10 up), so 10,000 nodes fill 7
// full rows and part of an eighth, between y = 0 and y = 70.
constexpr int kNodes = 10000;

class Mover : public Node {
public:
    // Moves 30 pixels per second of dt with no bound, so an updated node drifts right for as long
    // as the benchmark runs.
    void update(float dt) override { setPosition(getPositionX() + 30.0f * dt, getPositionY()); }
};

struct HeadlessScene : benchstage::HeadlessDirector {
    // Each node either runs a repeating back-and-forth action of 100 pixels each way over two
    // seconds, or is a Mover moved by its own scheduled update.
    explicit HeadlessScene(bool withActions) {
        Scene* scene = Scene::create();
        for (int i = 0; i < kNodes; ++i) {
            Node* node = nullptr;
            if (withActions) {
                node = Node::create();
                node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)),
                                                                       MoveBy::create(1.0f, Vec2(-100, 0)), nullptr)));
            } else {
                // The new Mover is autoreleased so that once the scene retains it in addChild, the
                // scene is its only lasting owner.
                auto* mover = new Mover();
                mover->autorelease();
                node = mover;
            }
            node->setPosition(static_cast<float>(i % 1280), static_cast<float>(i / 1280 * 10));
            node->setContentSize(Size(8, 8));
            scene->addChild(node);
            if (!withActions) node->scheduleUpdate();
        }
        // Two frames run here, so the scene's entry work happens before any timed frame.
        run(scene);
    }
};

void BM_FrameWithUpdates(benchmark::State& state) {
    HeadlessScene scene(false);
    // Each iteration is one director frame, with the clock moved 1/60 s.
    for (auto _ : state) scene.frame();
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_FrameWithUpdates)->Unit(benchmark::kMillisecond);

void BM_FrameWithActions(benchmark::State& state) {
    HeadlessScene scene(true);
    for (auto _ : state) scene.frame();
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_FrameWithActions)->Unit(benchmark::kMillisecond);

}  // namespace
