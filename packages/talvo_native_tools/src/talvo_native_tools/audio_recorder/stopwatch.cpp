/*
 * Measures running time on an injectable monotonic clock, adding each start-to-stop span into
 * accumulated_ so that pauses are left out. Start and stop ignore repeated calls, and reset clears
 * the total while a running watch keeps running from now. Started at 0, stopped at 1.5 ms, started
 * again at 4 ms and read at 5 ms, elapsed gives 2500 microseconds.
 */
#include "talvo_native_tools/audio_recorder/stopwatch.h"

namespace talvo {

MonotonicClock systemMonotonicClock() {
    return [] { return std::chrono::steady_clock::now().time_since_epoch(); };
}

Stopwatch::Stopwatch(MonotonicClock clock) : clock_(std::move(clock)) {}

void Stopwatch::start() {
    if (!running_) {
        startedAt_ = clock_();
        running_ = true;
    }
}

void Stopwatch::stop() {
    if (running_) {
        accumulated_ += clock_() - startedAt_;
        running_ = false;
    }
}

void Stopwatch::reset() {
    accumulated_ = std::chrono::nanoseconds(0);
    if (running_) {
        startedAt_ = clock_();
    }
}

std::chrono::microseconds Stopwatch::elapsed() const {
    auto total = accumulated_;
    if (running_) {
        total += clock_() - startedAt_;
    }
    // Truncated to whole microseconds.
    return std::chrono::duration_cast<std::chrono::microseconds>(total);
}

} // namespace talvo
