#include "MainThreadQueue.h"

#include <memory>

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace {

// The director's current scheduler: a purged director leaves a new one behind.
cocos2d::Scheduler* scheduler() { return cocos2d::Director::getInstance()->getScheduler(); }

}  // namespace

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(Task task) { scheduler()->performFunctionInCocosThread(task); }

void MainThreadQueue::schedule(const std::string& key, float interval, TimerCallback callback) {
    // Runs every pass and fires itself, so the callback learns the time since
    // it last fired rather than the last pass's length.
    auto elapsed = std::make_shared<float>(0.0f);
    scheduler()->schedule(
        [elapsed, interval, callback](float dt) {
            *elapsed += dt;
            if (*elapsed < interval) return;
            float since = *elapsed;
            *elapsed = 0.0f;
            callback(since);
        },
        this, 0.0f, false, key);
}

void MainThreadQueue::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool MainThreadQueue::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<MainThreadQueue*>(this));
}

void MainThreadQueue::pump(float dt) { scheduler()->update(dt); }

void MainThreadQueue::clear() {
    scheduler()->unscheduleAllForTarget(this);
    scheduler()->removeAllFunctionsToBePerformedInCocosThread();
}
