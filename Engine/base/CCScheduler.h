#pragma once
#include <climits>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

// No limit on the number of repeats of a timer.
constexpr unsigned int kRepeatForever = UINT_MAX - 1;
#define CC_REPEAT_FOREVER ::cocos2d::kRepeatForever

// Runs the per-frame updates and the keyed timers of the main loop, then the
// functions other threads handed to the main thread.
//
// One update() pass: per-frame callbacks in ascending priority (equal
// priorities in the order they were scheduled), then timers target by target
// in the order the targets were first scheduled, then the main-thread queue.
// Anything scheduled during a pass starts with the next pass.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;

    // Priority of the engine's own per-frame work (actions): before everyone.
    static const int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    void update(float dt);

    // A keyed timer of a target: the callback runs after delay (or after
    // interval when delay is 0), then every interval, repeat more times
    // (kRepeatForever: no limit). An interval of 0 runs every frame.
    // Scheduling a key the target already has replaces that timer, so its
    // time starts again.
    void schedule(const Callback& callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(const Callback& callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Calls callback(dt) every pass; one per target (scheduling again replaces it).
    void schedulePerFrame(const Callback& callback, void* target, int priority, bool paused);
    template<class T> void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(void* target);

    // Timers and the per-frame callback of the target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Pausing holds the timers and the per-frame callback the target has now.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: runs the function on the main thread at the end of the next pass.
    void performFunctionInCocosThread(const std::function<void()>& function);
    // Runs the functions queued so far, in order (a function queued by one of
    // them waits for the next call); the pass calls it after the timers, and the
    // director also while it is paused. Returns how many ran.
    size_t runFunctionsToPerform();
    // Drops the functions queued so far.
    void removeAllFunctionsToBePerformedInCocosThread();

private:
    struct Timer;
    struct TimerTarget {
        void* target = nullptr;
        bool paused = false;
        std::vector<std::shared_ptr<Timer>> timers;
    };
    struct UpdateEntry {
        void* target = nullptr;
        Callback callback;
        int priority = 0;
        bool paused = false;
        bool dead = false;
    };
    using UpdateList = std::list<UpdateEntry>;

    void runTimers(float dt);
    void runPerFrame(UpdateList& list, float dt);
    void removeTimer(const std::shared_ptr<Timer>& timer);
    void insertUpdate(const UpdateEntry& entry);
    UpdateEntry* findUpdate(void* target);
    void removeDeadUpdates();

    UpdateList _updatesNeg;
    UpdateList _updates0;
    UpdateList _updatesPos;
    std::unordered_map<void*, UpdateList::iterator> _updateIndex;
    // Per-frame callbacks scheduled during a pass join after it.
    std::vector<UpdateEntry> _pendingUpdates;

    std::list<TimerTarget> _timerTargets;
    std::unordered_map<void*, std::list<TimerTarget>::iterator> _timerIndex;

    bool _updating = false;
    std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace cocos2d
