/*
 * Keeps a sliding-window counter for each key: a deque holds the time of each allowed attempt,
 * times older than the window are dropped on the next call for that key, and idle keys are swept
 * out at most once per window.
 */
#include "local_server/auth/sign_in_throttle.h"

namespace local_server {

SignInThrottle::SignInThrottle(int limit, std::chrono::milliseconds window, int maxKeys)
    : limit_(limit), window_(window), maxKeys_(std::max(1, maxKeys)) {}

bool SignInThrottle::allow(const QString& key, Clock::time_point now) {
    forgetIdle(now);
    // A new key arriving when the table is full evicts one entry first, so the table never holds
    // more than maxKeys keys.
    if (!attempts_.contains(key) && attempts_.size() >= maxKeys_)
        forgetLongestIdle();
    auto& times = attempts_[key];
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
    // A refused attempt is not recorded, so refusals do not push the lockout further out.
    if (static_cast<int>(times.size()) >= limit_) return false;
    times.push_back(now);
    return true;
}

// Keeps the table from growing with every key ever tried.
void SignInThrottle::forgetIdle(Clock::time_point now) {
    if (now - lastSweep_ < window_) return;
    lastSweep_ = now;
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        if (it->empty() || now - it->back() >= window_) it = attempts_.erase(it);
        else ++it;
    }
}

void SignInThrottle::forgetLongestIdle() {
    auto oldest = attempts_.begin();
    for (auto it = attempts_.begin(); it != attempts_.end(); ++it) {
        // An empty deque counts as the idlest entry and ends the search at once.
        if (it->empty() || (!oldest->empty() && it->back() < oldest->back()))
            oldest = it;
        if (oldest->empty())
            break;
    }
    if (oldest != attempts_.end())
        attempts_.erase(oldest);
}

} // namespace local_server
