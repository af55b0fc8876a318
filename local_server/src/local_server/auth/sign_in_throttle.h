#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <deque>

namespace local_server {

// Sign-in attempts per e-mail address in a sliding window: the attempt after `limit` within
// `window` is refused until the oldest one ages out.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    SignInThrottle(int limit, std::chrono::milliseconds window);

    // Records the attempt and answers whether it may go ahead.
    bool allow(const QString& email, Clock::time_point now = Clock::now());

private:
    void forgetIdle(Clock::time_point now);

    int limit_;
    std::chrono::milliseconds window_;
    QHash<QString, std::deque<Clock::time_point>> attempts_;
    Clock::time_point lastSweep_{};
};

} // namespace local_server
