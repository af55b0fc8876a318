#pragma once

#include <chrono>
#include <functional>

namespace talvo {

// A monotonic time source: the time since some fixed point that never jumps. Tests hand in their own to
// be exact about the dictation timing rules.
using MonotonicClock = std::function<std::chrono::nanoseconds()>;

// The process's steady clock (CLOCK_MONOTONIC on Linux, QueryPerformanceCounter on Windows).
MonotonicClock systemMonotonicClock();

// A monotonic stopwatch with microsecond resolution; stopping keeps the elapsed time readable.
class Stopwatch {
public:
    explicit Stopwatch(MonotonicClock clock = systemMonotonicClock());

    void start();
    void stop();
    void reset();
    bool isRunning() const { return running_; }
    std::chrono::microseconds elapsed() const;

private:
    MonotonicClock clock_;
    std::chrono::nanoseconds startedAt_{0};
    std::chrono::nanoseconds accumulated_{0};
    bool running_ = false;
};

} // namespace talvo
