#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Work handed to the main thread, and keyed timers that run on it.
//
// Any thread may post; only the main thread pumps. The application wires pump()
// into the engine's scheduler so that it runs once per frame; until a scheduler
// exists (and in tests) the caller pumps by hand.
class MainThreadQueue {
public:
    using Task = std::function<void()>;
    using TimerCallback = std::function<void(float elapsed)>;

    static MainThreadQueue& getInstance();

    // Queues a task for the next pump. Safe from any thread.
    void post(Task task);

    // Main thread: runs `callback` every `interval` seconds of pumped time.
    // Scheduling a key that exists renews it (new interval and callback, its
    // elapsed time starts again from zero).
    void schedule(const std::string& key, float interval, TimerCallback callback);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Main thread: advances the timers by dt seconds (each due timer fires once
    // with the time since it last fired), then runs every queued task, in order,
    // including tasks posted by the tasks themselves only at the next pump.
    // Returns the number of tasks run.
    size_t pump(float dt);

    // Drops every queued task and timer (used at shutdown and between tests).
    void clear();

private:
    struct Timer {
        float interval = 0;
        float elapsed = 0;
        TimerCallback callback;
        unsigned generation = 0;
    };

    std::mutex _taskMutex;
    std::vector<Task> _tasks;
    std::map<std::string, Timer> _timers;
    unsigned _generation = 0;
};
