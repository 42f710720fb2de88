/*
 * Runs two kinds of frame work: per-frame callbacks kept in three priority lists with an index by
 * target, and keyed timers grouped by target with their own index. update() runs the lists, drops
 * what was unscheduled during them and adds what was scheduled, then advances timers from a
 * snapshot, then drains the main-thread queue filled under a mutex. The _updating flag and the
 * dead flags let callbacks schedule and unschedule mid-pass without invalidating the containers
 * being walked.
 */
#include "base/CCScheduler.h"

#include <algorithm>

namespace cocos2d {

// Held by shared pointer so a pass's snapshot keeps a timer alive after removal; dead marks one
// that must no longer fire.
struct Scheduler::Timer {
    void* target = nullptr;
    std::string key;
    Callback callback;
    float interval = 0.0f;
    float delay = 0.0f;
    unsigned int repeat = 0;
    bool useDelay = false;
    float elapsed = 0.0f;
    unsigned int timesExecuted = 0;
    bool dead = false;

    bool forever() const { return repeat == kRepeatForever; }

    // Advances the timer; true when it fired.
    bool advance(float dt) {
        elapsed += dt;
        // The delay phase keeps its overshoot: with delay 1.0 and dt 0.4, elapsed goes 0.4, 0.8,
        // 1.2, fires and carries 0.2. The interval phase drops it: with interval 0.5 and dt 0.3 it
        // fires on the second frame and restarts at 0; an interval of 0 fires every pass.
        if (useDelay) {
            if (elapsed < delay) return false;
            elapsed -= delay;
            useDelay = false;
        } else {
            if (elapsed < interval) return false;
            elapsed = 0.0f;
        }
        ++timesExecuted;
        return true;
    }
    // repeat counts firings after the first, so repeat 2 ends after the third firing.
    bool finished() const { return !forever() && timesExecuted > repeat; }
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// ---- timers ----

void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(interval, 0.0f);
    timer->delay = std::max(delay, 0.0f);
    timer->repeat = repeat;
    // Only a positive delay starts in the delay phase; otherwise the first firing waits a full
    // interval.
    timer->useDelay = delay > 0.0f;

    // The paused argument only applies to a target seen for the first time; an existing target
    // keeps its state. The index holds list iterators, which stay valid as other targets come and
    // go.
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) {
        TimerTarget entry;
        entry.target = target;
        entry.paused = paused;
        _timerTargets.push_back(std::move(entry));
        found = _timerIndex.emplace(target, std::prev(_timerTargets.end())).first;
    }
    auto& timers = found->second->timers;
    for (auto& existing : timers) {
        // Marked dead so a running pass's snapshot skips the old timer, and replaced in place so
        // the target's order is kept.
        if (existing->key == key) {
            existing->dead = true;
            existing = timer;
            return;
        }
    }
    timers.push_back(timer);
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::removeTimer(const std::shared_ptr<Timer>& timer) {
    // Marked dead first so a running pass's snapshot skips it. A target left with no timers is
    // dropped, its paused flag with it.
    timer->dead = true;
    auto found = _timerIndex.find(timer->target);
    if (found == _timerIndex.end()) return;
    auto& timers = found->second->timers;
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    if (timers.empty()) {
        _timerTargets.erase(found->second);
        _timerIndex.erase(found);
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return;
    for (const auto& timer : found->second->timers) {
        if (timer->key == key) {
            // A copy, because removeTimer erases the element this loop's reference points into.
            removeTimer(std::shared_ptr<Timer>(timer));
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return false;
    for (const auto& timer : found->second->timers)
        if (timer->key == key) return true;
    return false;
}

void Scheduler::runTimers(float dt) {
    // A snapshot, so callbacks may schedule and unschedule freely; timers
    // they add start with the next pass.
    std::vector<std::shared_ptr<Timer>> due;
    for (const TimerTarget& entry : _timerTargets)
        if (!entry.paused) due.insert(due.end(), entry.timers.begin(), entry.timers.end());
    for (const auto& timer : due) {
        // Checked per timer because an earlier callback in the same pass may have paused, removed
        // or replaced it.
        if (timer->dead || isTargetPaused(timer->target)) continue;
        if (!timer->advance(dt)) continue;
        timer->callback(dt);
        if (!timer->dead && timer->finished()) removeTimer(timer);
    }
}

// ---- per-frame callbacks ----

Scheduler::UpdateEntry* Scheduler::findUpdate(void* target) {
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end() && !found->second->dead) return &*found->second;
    for (UpdateEntry& pending : _pendingUpdates)
        if (pending.target == target && !pending.dead) return &pending;
    return nullptr;
}

void Scheduler::insertUpdate(const UpdateEntry& entry) {
    // Priority 0 is appended; the other lists insert before the first greater priority, so equal
    // priorities keep scheduling order: -1 into -5, -1 lands at the end.
    UpdateList& list = entry.priority < 0 ? _updatesNeg : entry.priority == 0 ? _updates0 : _updatesPos;
    auto pos = list.end();
    if (&list != &_updates0) {
        pos = std::find_if(list.begin(), list.end(), [&](const UpdateEntry& e) { return e.priority > entry.priority; });
    }
    _updateIndex[entry.target] = list.insert(pos, entry);
}

void Scheduler::schedulePerFrame(const Callback& callback, void* target, int priority, bool paused) {
    if (UpdateEntry* existing = findUpdate(target)) {
        // The same priority updates the entry in place; a different one removes it and inserts
        // anew in the right list and position.
        if (existing->priority == priority) {
            existing->callback = callback;
            existing->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }
    UpdateEntry entry{target, callback, priority, paused, false};
    // During a pass the lists are being walked, so the entry waits in _pendingUpdates.
    if (_updating) {
        _pendingUpdates.push_back(entry);
    } else {
        insertUpdate(entry);
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (UpdateEntry& pending : _pendingUpdates)
        if (pending.target == target) pending.dead = true;
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end()) return;
    if (_updating) {
        // Removed after the pass; the list is being walked.
        found->second->dead = true;
        return;
    }
    UpdateList& list = found->second->priority < 0    ? _updatesNeg
                       : found->second->priority == 0 ? _updates0
                                                      : _updatesPos;
    list.erase(found->second);
    _updateIndex.erase(found);
}

void Scheduler::runPerFrame(UpdateList& list, float dt) {
    for (UpdateEntry& entry : list)
        if (!entry.paused && !entry.dead) entry.callback(dt);
}

void Scheduler::removeDeadUpdates() {
    for (UpdateList* list : {&_updatesNeg, &_updates0, &_updatesPos}) {
        for (auto it = list->begin(); it != list->end();) {
            if (it->dead) {
                auto found = _updateIndex.find(it->target);
                if (found != _updateIndex.end() && found->second == it) _updateIndex.erase(found);
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
    std::vector<UpdateEntry> pending;
    // Swapped out first, so the joining entries are inserted from a local copy while
    // _pendingUpdates starts empty.
    pending.swap(_pendingUpdates);
    for (const UpdateEntry& entry : pending)
        if (!entry.dead) insertUpdate(entry);
}

// ---- targets ----

void Scheduler::unscheduleAllForTarget(void* target) {
    unscheduleUpdate(target);
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return;
    // Marked dead so a running pass's snapshot skips them.
    for (const auto& timer : found->second->timers) timer->dead = true;
    _timerTargets.erase(found->second);
    _timerIndex.erase(found);
}

void Scheduler::unscheduleAll() {
    // Targets are collected first because unscheduleAllForTarget erases from the maps being
    // walked; a target listed twice is found missing the second time and skipped.
    std::vector<void*> targets;
    for (const auto& [target, it] : _timerIndex) targets.push_back(target);
    for (const auto& [target, it] : _updateIndex) targets.push_back(target);
    for (const UpdateEntry& pending : _pendingUpdates) targets.push_back(pending.target);
    for (void* target : targets) unscheduleAllForTarget(target);
}

void Scheduler::pauseTarget(void* target) {
    auto found = _timerIndex.find(target);
    if (found != _timerIndex.end()) found->second->paused = true;
    if (UpdateEntry* entry = findUpdate(target)) entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto found = _timerIndex.find(target);
    if (found != _timerIndex.end()) found->second->paused = false;
    if (UpdateEntry* entry = findUpdate(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto found = _timerIndex.find(target);
    // A target with timers answers with its timer flag; the per-frame flag is read only when it
    // has none.
    if (found != _timerIndex.end()) return found->second->paused;
    auto update = _updateIndex.find(target);
    return update != _updateIndex.end() && update->second->paused;
}

// ---- the pass ----

void Scheduler::performFunctionInCocosThread(const std::function<void()>& function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
}

void Scheduler::update(float dt) {
    // Keep this scheduler alive even if a callback drops the last outside reference.
    retain();
    // While set, per-frame scheduling and unscheduling are deferred to removeDeadUpdates, which
    // runs right after the three lists.
    _updating = true;
    runPerFrame(_updatesNeg, dt);
    runPerFrame(_updates0, dt);
    runPerFrame(_updatesPos, dt);
    _updating = false;
    removeDeadUpdates();

    runTimers(dt);
    runFunctionsToPerform();
    release();
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread() {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.clear();
}

size_t Scheduler::runFunctionsToPerform() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // Swapped under the lock and run outside it, so functions may queue more without deadlock
        // and other threads are not blocked meanwhile.
        functions.swap(_functionsToPerform);
    }
    for (const auto& function : functions) function();
    return functions.size();
}

}  // namespace cocos2d
