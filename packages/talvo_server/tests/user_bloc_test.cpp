#include "backend_fixture.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_server/user_bloc.h"

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::RecordedRequest;
using orvel::testing::ScriptedAnswer;
using orvel::testing::ScriptedPeer;
using talvo::testing::backendFor;
using talvo::testing::validSession;

namespace {
const QByteArray userJson =
    R"({"user":{"id":"u1","email":"a@b.c","emailVerified":true,"name":"Ann","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}})";
}

TEST(UserBlocTest, FirstLoadFillsUserThenSettings) {
    ScriptedPeer peer([](const RecordedRequest& r) {
        return r.path().endsWith(QStringLiteral("get_user")) ? ScriptedAnswer::json(200, "OK", userJson)
                                                             : ScriptedAnswer::json(200, "OK", R"({"use_recordings_for_training":true})");
    });
    auto bloc = UserBloc::create(backendFor(peer.url().toString(), validSession()));
    std::vector<QString> order;
    auto s1 = bloc->user().listen([&](const auto& v) { if (v) order.push_back(QStringLiteral("user")); });
    auto s2 = bloc->settings().listen([&](const auto& v) { if (v) order.push_back(QStringLiteral("settings")); });
    ASSERT_TRUE(orvel::testing::runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("user"), QStringLiteral("settings")}));
    EXPECT_EQ(bloc->user().value()->name, QStringLiteral("Ann"));
    EXPECT_EQ(bloc->settings().value(), std::optional(UserSettings{true}));

    // The consent switch: one update, then the two reads, in this order.
    const qsizetype before = peer.requests().size();
    await(bloc->backend()->client()->userV1UpdateUserSettingsPost({false}));
    await(bloc->refreshData());
    QList<QByteArray> targets;
    for (qsizetype i = before; i < peer.requests().size(); ++i) {
        targets.append(peer.requests()[i].target);
    }
    EXPECT_EQ(targets, (QList<QByteArray>{"/user/v1/update_user_settings", "/auth/v1/user/get_user", "/user/v1/get_user_settings"}));
}

TEST(UserBlocTest, RefusedUserPublishesNothing) {
    std::vector<QString> uncaught;
    orvel::setUncaughtErrorHandler([&](std::exception_ptr e) { uncaught.push_back(orvel::errorText(e)); });
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(401, "Unauthorized", "{}"); });
    auto bloc = UserBloc::create(backendFor(peer.url().toString(), validSession()));
    ASSERT_TRUE(orvel::testing::runUntil([&] { return !uncaught.empty(); }));
    EXPECT_EQ(uncaught.front(), QStringLiteral("Null check operator used on a null value"));
    EXPECT_EQ(peer.requests().size(), 1) << "no settings request after a refused user request";
    EXPECT_FALSE(bloc->user().value());
    EXPECT_FALSE(bloc->settings().value());
    orvel::setUncaughtErrorHandler(nullptr);
}
