/*
 * Runs a subclass's run() on a POSIX thread, optionally held at a start gate until resumeStart()
 * signals it, and builds a ticking Timer on top of it. The gate event and Timer's two events are
 * initialised on the first start that needs them, and destroyed only if that initialisation
 * succeeded. Their mutexes are created in the constructors and live for the whole object.
 */
#include "BaseThread.h"

BaseThread::BaseThread() { _startEvent.mutex.init(); }

BaseThread::~BaseThread() {
    if (_gatePrepared) _startEvent.destroy();
    _startEvent.mutex.destroy();
}

void* BaseThread::entry(void* self) {
    auto* thread = static_cast<BaseThread*>(self);
    // start() stores the mode before pthread_create, so the new thread reads the mode of the start
    // that created it.
    if (thread->_mode == kWaitForResume) thread->_startEvent.wait();
    thread->run();
    return nullptr;
}

int BaseThread::start(int mode) {
    _mode = mode;
    if (mode == kWaitForResume && !_gatePrepared) {
        if (_startEvent.init() != 0) return ThreadEvent::kInitFailed;
        _gatePrepared = true;
    }
    if (pthread_create(&_thread, nullptr, entry, this) != 0) return kStartFailed;
    _started = true;
    return 0;
}

void BaseThread::resumeStart() { _startEvent.signal(); }

void BaseThread::join() {
    if (!_started) return;
    pthread_join(_thread, nullptr);
    _started = false;
}

Timer::Timer() {
    _tick.mutex.init();
    _sleep.mutex.init();
}

Timer::~Timer() {
    // Stop and then join, so run() has returned before the events it waits on and signals are
    // destroyed.
    stop();
    join();
    if (_prepared) {
        _tick.destroy();
        _sleep.destroy();
    }
    _tick.mutex.destroy();
    _sleep.mutex.destroy();
}

int Timer::start(unsigned ms) {
    _interval = ms;
    _running = true;
    if (!_prepared) {
        if (int result = _tick.init()) return result;
        if (int result = _sleep.init()) {
            _tick.destroy();
            return result;
        }
        _prepared = true;
    }
    return BaseThread::start(kRunAtOnce);
}

int Timer::waitTick() { return _tick.wait(); }

void Timer::stop() { _running = false; }

void Timer::run() {
    while (_running) {
        _sleep.timedWait(_interval);
        // The tick follows every wait, including one last tick when stop() lands during a wait.
        _tick.signal();
    }
}
