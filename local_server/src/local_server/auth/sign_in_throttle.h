#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <deque>

namespace local_server {

// Attempts per key (an address, an address and an account) in a sliding window: the attempt after
// `limit` within `window` is refused until the oldest one ages out. The table holds at most
// `maxKeys` keys; when it is full, the key idle longest is forgotten first.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    SignInThrottle(int limit, std::chrono::milliseconds window, int maxKeys = 10000);

    // Records the attempt and answers whether it may go ahead.
    bool allow(const QString& key, Clock::time_point now = Clock::now());
    int keys() const { return static_cast<int>(attempts_.size()); }

private:
    void forgetIdle(Clock::time_point now);
    void forgetLongestIdle();

    int limit_;
    std::chrono::milliseconds window_;
    int maxKeys_;
    QHash<QString, std::deque<Clock::time_point>> attempts_;
    Clock::time_point lastSweep_{};
};

} // namespace local_server
