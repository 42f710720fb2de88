#pragma once
#include <functional>

// Maps the 0..1 progress of nested steps onto one overall range. The overall
// value of a local value x is offset + x * scale; a step's sub-range is a
// child reporter covering part of its parent's range. Belongs to the thread
// that runs the job; the callback runs on that thread.
class ProgressReporter {
public:
    using Callback = std::function<void(double)>;

    // Calls finish() on the reporter when it leaves scope, so a step that ends
    // early still reports its end.
    class FinishGuard {
    public:
        explicit FinishGuard(ProgressReporter* reporter) : _reporter(reporter) {}
        ~FinishGuard() {
            if (_reporter) _reporter->finish();
        }
        FinishGuard(const FinishGuard&) = delete;
        FinishGuard& operator=(const FinishGuard&) = delete;

    private:
        ProgressReporter* _reporter;
    };

    explicit ProgressReporter(Callback callback, double offset = 0.0, double scale = 1.0);

    void setCallback(Callback callback) { _callback = std::move(callback); }

    void setProgress(double x);
    // A reporter for the step from the current value to end; this reporter's
    // current value becomes end.
    ProgressReporter subRange(double end);
    void finish();

private:
    void report(double x) const;

    double _offset;
    double _scale;
    double _current = 0.0;
    Callback _callback;
};
