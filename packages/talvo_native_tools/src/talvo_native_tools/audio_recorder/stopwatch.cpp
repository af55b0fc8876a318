#include "talvo_native_tools/audio_recorder/stopwatch.h"

namespace talvo {

void Stopwatch::start() {
    if (!running_) {
        timer_.start();
        running_ = true;
    }
}

void Stopwatch::stop() {
    if (running_) {
        accumulated_ += std::chrono::nanoseconds(timer_.nsecsElapsed());
        running_ = false;
    }
}

void Stopwatch::reset() {
    accumulated_ = std::chrono::nanoseconds(0);
    if (running_) {
        timer_.start();
    }
}

std::chrono::microseconds Stopwatch::elapsed() const {
    auto total = accumulated_;
    if (running_) {
        total += std::chrono::nanoseconds(timer_.nsecsElapsed());
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(total);
}

} // namespace talvo
