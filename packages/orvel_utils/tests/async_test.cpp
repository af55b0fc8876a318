/*
 * Tests that fireAndForget hands late failures to the uncaught-error handler, that errorText gives
 * one text form per kind of failure, and that ThreadHandOver runs tasks from other threads on the
 * UI thread in each poster's order.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/async/thread_hand_over.h"
#include "orvel_utils/utils/error_text.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {
// Coroutines take what they need as parameters: a capturing lambda's captures die with the lambda.
QCoro::Task<> failAfterAWait(bool* ran) {
    co_await QCoro::sleepFor(5ms);
    *ran = true;
    // Thrown after a suspension, when fireAndForget has already returned, so only the
    // uncaught-error handler can see it.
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
    // reported is a local captured by reference, so the handler must be removed before the test
    // ends.
    orvel::setUncaughtErrorHandler(nullptr);
}

TEST(ErrorText, OneFormPerKind) {
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(orvel::Exception(QStringLiteral("x")))),
              QStringLiteral("Exception: x"));
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(std::runtime_error("plain"))), QStringLiteral("plain"));
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(QStringLiteral("thrown text"))), QStringLiteral("thrown text"));
    // A thrown int is neither a std::exception nor a QString, so it takes the fallback text.
    EXPECT_EQ(orvel::errorText(std::make_exception_ptr(42)), QStringLiteral("Unknown error"));
}

namespace {
struct Delivery {
    int poster;
    int index;
    bool onUiThread;
};
} // namespace

// Work handed over from other threads runs on the UI thread, each poster's tasks in the order it posted
// them, and what a poster wrote before posting is what the task reads.
TEST(ThreadHandOver, TasksFromOtherThreadsRunOnTheUiThreadInPostingOrder) {
    orvel::ThreadHandOver handOver;
    std::vector<Delivery> delivered;
    constexpr int kPosters = 3;
    constexpr int kTasks = 200;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&handOver, &delivered, p] {
            for (int i = 0; i < kTasks; ++i) {
                // The payload is written on the poster thread and read on the UI thread, which
                // checks that posting makes the write visible.
                auto payload = std::make_shared<Delivery>(Delivery{p, i, false});
                handOver.post([payload, &delivered] {
                    payload->onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                    delivered.push_back(*payload);
                });
            }
        });
    }
    // delivered is only touched by tasks on the UI thread, which runs their events here inside
    // runUntil.
    for (auto& poster : posters) poster.join();
    ASSERT_TRUE(orvel::testing::runUntil([&] { return delivered.size() == kPosters * kTasks; }));
    std::vector<int> next(kPosters, 0);
    for (const auto& d : delivered) {
        EXPECT_TRUE(d.onUiThread);
        // Posters may interleave, but each poster's indices must arrive as 0, 1, 2 and so on.
        EXPECT_EQ(d.index, next[static_cast<size_t>(d.poster)]++) << "poster " << d.poster;
    }
}
