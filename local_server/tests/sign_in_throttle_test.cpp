/*
 * Unit tests for SignInThrottle, driven by explicit time points so nothing waits in real time;
 * keys() reports how many keys the table holds.
 */
#include "local_server/auth/sign_in_throttle.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using local_server::SignInThrottle;

TEST(SignInThrottle, AllowsTenAttemptsPerKeyInASlidingMinute) {
    SignInThrottle throttle(10, 1min);
    const auto start = SignInThrottle::Clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(throttle.allow(u"a"_s, start + i * 1s));
    EXPECT_FALSE(throttle.allow(u"a"_s, start + 30s));
    EXPECT_TRUE(throttle.allow(u"b"_s, start + 30s));
    // At 60 s the attempt made at 0 s falls out of the window, freeing exactly one slot, which the
    // next line shows is used up again.
    EXPECT_TRUE(throttle.allow(u"a"_s, start + 60s)); // the first attempt aged out
    EXPECT_FALSE(throttle.allow(u"a"_s, start + 60s));
}

TEST(SignInThrottle, TheTableStaysBoundedAndForgetsTheLongestIdleKeyFirst) {
    // The third argument caps the table at 3 keys.
    SignInThrottle throttle(2, 1min, 3);
    const auto start = SignInThrottle::Clock::now();
    EXPECT_TRUE(throttle.allow(u"old"_s, start));
    EXPECT_TRUE(throttle.allow(u"busy"_s, start + 1s));
    EXPECT_TRUE(throttle.allow(u"busy"_s, start + 1s));
    EXPECT_TRUE(throttle.allow(u"new 1"_s, start + 2s));
    EXPECT_TRUE(throttle.allow(u"new 2"_s, start + 3s)); // the table is full: "old" goes
    EXPECT_EQ(throttle.keys(), 3);
    // "busy" used both of its attempts at 1 s, still inside the window at 4 s, so being kept in
    // the table also kept its count.
    EXPECT_FALSE(throttle.allow(u"busy"_s, start + 4s)); // still counted
    for (int i = 0; i < 1000; ++i)
        (void)throttle.allow(u"spray %1"_s.arg(i), start + 5s);
    EXPECT_EQ(throttle.keys(), 3);
}
