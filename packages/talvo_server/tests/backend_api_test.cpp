#include "backend_fixture.h"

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
    R"({"user":{"id":"u1","email":"a@b.c","emailVerified":true,"name":"Ann","role":"user","createdAt":"2026-01-01T00:00:00.000Z","updatedAt":"2026-01-02T00:00:00Z"}})";
const QByteArray feedbackJson =
    R"({"success":true,"message":"thanks","feedback":{"id":"f1","category":"bug","rating":4,"feedback":"text","created_at":"2026-01-01 10:00"}})";
}

TEST(BackendApi, OperationUrlJoining) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("http://h:1"), QStringLiteral("http://h:1/auth/v1/user/get_user")},
        {QStringLiteral("http://h:1/"), QStringLiteral("http://h:1/auth/v1/user/get_user")},
        {QStringLiteral("http://h:1/api"), QStringLiteral("http://h:1/api/auth/v1/user/get_user")},
        {QStringLiteral("http://h:1/api//"), QStringLiteral("http://h:1/api/auth/v1/user/get_user")},
    };
    for (const auto& [base, expected] : cases) {
        auto api = TalvoBackendApi::create(QUrl(base), {});
        EXPECT_EQ(api->operationUrl(QStringLiteral("/auth/v1/user/get_user")).toString(), expected) << base.toStdString();
    }
}

TEST(BackendApi, UserAndSettingsWithTheBearerToken) {
    ScriptedPeer peer([](const RecordedRequest& r) {
        if (r.path().endsWith(QStringLiteral("get_user"))) {
            return ScriptedAnswer::json(200, "OK", userJson);
        }
        return ScriptedAnswer::json(200, "OK", R"({"use_recordings_for_training":false,"unknown":1})");
    });
    auto backend = backendFor(peer.url(QStringLiteral("/api/")).toString(), validSession());
    const auto user = await(backend->client()->authV1UserGetUserGet());
    ASSERT_TRUE(user.body);
    EXPECT_EQ(user.body->user.role, std::optional(QStringLiteral("user")));
    EXPECT_EQ(user.body->user.updatedAt, QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC));
    const auto settings = await(backend->client()->userV1GetUserSettingsGet());
    EXPECT_EQ(settings.body, std::optional(UserV1GetUserSettingsGetResponse{false}));
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[0].method, "GET");
    EXPECT_EQ(peer.requests()[0].target, "/api/auth/v1/user/get_user");
    EXPECT_EQ(peer.requests()[1].target, "/api/user/v1/get_user_settings");
    for (const auto& r : peer.requests()) {
        EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer tok-1"));
        EXPECT_TRUE(r.body.isEmpty());
    }
}

TEST(BackendApi, StatusAndBodyTable) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        bool successful;
        bool hasBody;
        bool fails;
    };
    const std::vector<Case> cases{
        {"401", ScriptedAnswer::json(401, "Unauthorized", R"({"detail":"no"})"), false, false, false},
        {"empty 200", ScriptedAnswer::json(200, "OK", ""), true, false, false},
        {"missing member", ScriptedAnswer::json(200, "OK", "{}"), true, false, true},
        {"wrong type", ScriptedAnswer::json(200, "OK", R"({"use_recordings_for_training":"yes"})"), true, false, true},
        {"not JSON", ScriptedAnswer{200, "OK", "text/plain", "true-ish"}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](const auto&) { return c.answer; });
        auto backend = backendFor(peer.url().toString(), validSession());
        if (c.fails) {
            EXPECT_THROW(await(backend->client()->userV1GetUserSettingsGet()), orvel::JsonFormatError);
            continue;
        }
        const auto response = await(backend->client()->userV1GetUserSettingsGet());
        EXPECT_EQ(response.isSuccessful, c.successful);
        EXPECT_EQ(response.body.has_value(), c.hasBody);
    }
}

TEST(BackendApi, FeedbackAndSettingsUpdate) {
    QByteArray answer = feedbackJson;
    ScriptedPeer peer([&](const RecordedRequest& r) {
        return ScriptedAnswer::json(200, "OK", r.path().endsWith(QStringLiteral("submit_feedback")) ? answer : QByteArray("{\"ok\":1}"));
    });
    auto backend = backendFor(peer.url().toString(), validSession());
    const auto sent = await(backend->client()->mainV1SubmitFeedbackPost({QStringLiteral("featureRequest"), 5, QStringLiteral("Gut ü")}));
    EXPECT_EQ(peer.requests().last().body, QStringLiteral(R"({"category":"featureRequest","rating":5,"feedback":"Gut ü"})").toUtf8());
    EXPECT_EQ(peer.requests().last().header("content-type"), QByteArray("application/json"));
    ASSERT_TRUE(sent.body);
    EXPECT_EQ(sent.body->feedback.rating, 4.0) << "an integer rating reads as the same number";
    EXPECT_EQ(sent.body->feedback.createdAt, QStringLiteral("2026-01-01 10:00")) << "left as received";

    answer.replace(R"(,"created_at":"2026-01-01 10:00")", "");
    EXPECT_THROW(await(backend->client()->mainV1SubmitFeedbackPost({QStringLiteral("bug"), 1, QString()})), orvel::JsonFormatError);

    const auto update = await(backend->client()->userV1UpdateUserSettingsPost({true}));
    EXPECT_TRUE(update.isSuccessful);
    EXPECT_EQ(peer.requests().last().body, QByteArray(R"({"use_recordings_for_training":true})"));
}

TEST(BackendApi, ReaderRegistryNamesAMissingFactory) {
    orvel::JsonReaderRegistry registry;
    try {
        registry.read<UserV1GetUserSettingsGetResponse>(QJsonObject{});
        ADD_FAILURE() << "read without a reader";
    } catch (const orvel::JsonFormatError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Could not find factory for type UserV1GetUserSettingsGet$Response"));
    }
    registry.registerReader<UserV1GetUserSettingsGetResponse>();
    EXPECT_TRUE(registry.read<UserV1GetUserSettingsGetResponse>(QJsonObject{{QStringLiteral("use_recordings_for_training"), true}})
                    .useRecordingsForTraining);
}
