#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Coroutines take what they need as parameters: a capturing lambda's captures die with the lambda.
QCoro::Task<> failAfterAWait(bool* ran) {
    co_await QCoro::sleepFor(5ms);
    *ran = true;
    throw orvel::Exception(QStringLiteral("boom"));
}
} // namespace

TEST(FireAndForget, FailureAfterAWaitReachesTheUncaughtErrorHandler) {
    QStringList reported;
    orvel::setUncaughtErrorHandler([&](std::exception_ptr e) { reported << orvel::errorText(e); });
    bool ran = false;
    orvel::fireAndForget(failAfterAWait(&ran));
    EXPECT_TRUE(orvel::testing::runUntil([&] { return !reported.isEmpty(); }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Exception: boom")});
    orvel::setUncaughtErrorHandler(nullptr);
}

TEST(ErrorText, OneFormPerKind) {
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(orvel::Exception(QStringLiteral("x")))),
              QStringLiteral("Exception: x"));
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(std::runtime_error("plain"))), QStringLiteral("plain"));
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(QStringLiteral("thrown text"))), QStringLiteral("thrown text"));
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(42)), QStringLiteral("Unknown error"));
}
