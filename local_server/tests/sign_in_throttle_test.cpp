#include "local_server/auth/sign_in_throttle.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using local_server::SignInThrottle;

TEST(SignInThrottle, AllowsTenAttemptsPerAddressInASlidingMinute) {
    SignInThrottle throttle(10, 1min);
    const auto start = SignInThrottle::Clock::now();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(throttle.allow(u"a@example.org"_s, start + i * 1s));
    EXPECT_FALSE(throttle.allow(u"A@Example.org "_s, start + 30s));
    EXPECT_TRUE(throttle.allow(u"b@example.org"_s, start + 30s));
    EXPECT_TRUE(throttle.allow(u"a@example.org"_s, start + 60s)); // the first attempt aged out
    EXPECT_FALSE(throttle.allow(u"a@example.org"_s, start + 60s));
}
