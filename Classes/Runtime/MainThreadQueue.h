#pragma once
#include <functional>
#include <string>

// A thin name for the engine scheduler's run-on-main-thread queue and keyed
// timers, kept for the code that hands work to the main thread without
// knowing the engine. The director drains the queue once per frame (also
// while it is paused); tests drain it with pump().
class MainThreadQueue {
public:
    using Task = std::function<void()>;
    using TimerCallback = std::function<void(float elapsed)>;

    static MainThreadQueue& getInstance();

    // Queues a task for the next pass (Scheduler::performFunctionInCocosThread).
    // Safe from any thread.
    void post(Task task);

    // Main thread: runs `callback` every `interval` seconds of frame time with
    // the time since it last fired. Scheduling a key that exists renews it (new
    // interval and callback, its elapsed time starts again from zero).
    void schedule(const std::string& key, float interval, TimerCallback callback);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Main thread: one scheduler pass of dt seconds, as a frame runs it: the
    // timers, then every queued task in order (tasks queued by those tasks wait
    // for the next pass).
    void pump(float dt);

    // Drops every queued task and timer (used at shutdown and between tests).
    void clear();
};
