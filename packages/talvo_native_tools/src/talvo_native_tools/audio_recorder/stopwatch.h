#pragma once

#include <QElapsedTimer>

#include <chrono>

namespace talvo {

// A monotonic stopwatch with microsecond resolution; stopping keeps the elapsed time readable.
class Stopwatch {
public:
    void start();
    void stop();
    void reset();
    bool isRunning() const { return running_; }
    std::chrono::microseconds elapsed() const;

private:
    QElapsedTimer timer_;
    std::chrono::nanoseconds accumulated_{0};
    bool running_ = false;
};

} // namespace talvo
