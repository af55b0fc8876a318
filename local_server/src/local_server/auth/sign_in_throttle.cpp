#include "local_server/auth/sign_in_throttle.h"

namespace local_server {

SignInThrottle::SignInThrottle(int limit, std::chrono::milliseconds window)
    : limit_(limit), window_(window) {}

bool SignInThrottle::allow(const QString& email, Clock::time_point now) {
    forgetIdle(now);
    auto& times = attempts_[email.trimmed().toLower()];
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
    if (static_cast<int>(times.size()) >= limit_) return false;
    times.push_back(now);
    return true;
}

// Keeps the table from growing with every address ever tried.
void SignInThrottle::forgetIdle(Clock::time_point now) {
    if (now - lastSweep_ < window_) return;
    lastSweep_ = now;
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        if (it->empty() || now - it->back() >= window_) it = attempts_.erase(it);
        else ++it;
    }
}

} // namespace local_server
