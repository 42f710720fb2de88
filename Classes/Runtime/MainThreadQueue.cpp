#include "MainThreadQueue.h"

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(Task task) {
    std::lock_guard<std::mutex> lock(_taskMutex);
    _tasks.push_back(std::move(task));
}

void MainThreadQueue::schedule(const std::string& key, float interval, TimerCallback callback) {
    Timer& t = _timers[key];
    t.interval = interval;
    t.elapsed = 0;
    t.callback = std::move(callback);
    t.generation = ++_generation;
}

void MainThreadQueue::unschedule(const std::string& key) { _timers.erase(key); }

bool MainThreadQueue::isScheduled(const std::string& key) const { return _timers.count(key) != 0; }

size_t MainThreadQueue::pump(float dt) {
    // A callback may schedule or unschedule timers: collect the due keys first and
    // look each up again before it fires.
    std::vector<std::pair<std::string, unsigned>> due;
    for (auto& [key, timer] : _timers) {
        timer.elapsed += dt;
        if (timer.elapsed >= timer.interval) due.emplace_back(key, timer.generation);
    }
    for (auto& [key, generation] : due) {
        auto it = _timers.find(key);
        if (it == _timers.end() || it->second.generation != generation) continue;
        float elapsed = it->second.elapsed;
        it->second.elapsed = 0;
        TimerCallback callback = it->second.callback;
        callback(elapsed);
    }

    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(_taskMutex);
        tasks.swap(_tasks);
    }
    for (auto& task : tasks) task();
    return tasks.size();
}

void MainThreadQueue::clear() {
    {
        std::lock_guard<std::mutex> lock(_taskMutex);
        _tasks.clear();
    }
    _timers.clear();
}
