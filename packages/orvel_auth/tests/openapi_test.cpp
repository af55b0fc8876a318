/*
 * Exercises the generated auth client through an OrvelAuthApiController pointed at a ScriptedPeer,
 * a local HTTP server that records every request and answers from a script. Each fixture test
 * builds a controller over an in-memory store and waits until its session subject holds a value.
 * It may then store a session before awaiting one API call, and checks both the request on the
 * wire and the typed response. Table tests drive AuthApiError::parse and the authorization
 * interceptor directly, using a fake session getter and a counting refresher. Later tests cover
 * refreshing an expired session before a call, refresh failures, and transport failures from a
 * silent or a closed peer.
 */
#include "orvel_auth/api/auth_api_error.h"
#include "orvel_auth/orvel_auth_api_controller.h"
#include "orvel_testing/event_loop.h"
#include "scripted_peer.h"

#include <QJsonDocument>

#include "orvel_testing/memory_key_value_store.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::await;
using orvel::testing::ScriptedAnswer;
using orvel::testing::ScriptedPeer;

namespace {
// A user with a null image and no role; one timestamp has milliseconds and one has none, and the
// sign-in test shows both forms are read.
const QByteArray userJson =
    R"({"id":"u1","email":"a@b.c","emailVerified":true,"name":"Ann","image":null,"createdAt":"2026-01-01T00:00:00.000Z","updatedAt":"2026-01-02T00:00:00Z"})";
// Later tests take signInJson.mid(1), which drops only its opening brace, so that extra members
// can be put in front of it.
const QByteArray signInJson = R"({"session_id":"s1","token":"tok-1","expires_at":"2030-01-01T00:00:00.000Z","user":)" + userJson + "}";

using MemoryStore = orvel::testing::MemoryKeyValueStore;
} // namespace

// The session store here is an in-memory one: these tests are about the client, not the keyring
// (the controller's own tests use the real Secret Service).
class OpenapiTest : public ::testing::Test {
protected:
    // Waiting on sessionSubject first means each test begins after the controller has published
    // its initial session state. A given session is then stored through setSession and awaited, so
    // currentSession holds it before the first call. Timeouts default to an empty HttpTimeouts.
    std::shared_ptr<OrvelAuthApiController> controllerFor(ScriptedPeer& peer, std::optional<AuthSession> session,
                                                          HttpTimeouts timeouts = {}) {
        auto ctl = OrvelAuthApiController::create(peer.url(QStringLiteral("/auth")), std::make_shared<MemoryStore>(), timeouts);
        // EXPECT, not ASSERT: if the wait times out, the failure is recorded but the controller is
        // still returned and the test goes on.
        EXPECT_TRUE(orvel::testing::runUntil([&] { return ctl->sessionSubject().value().has_value(); }));
        if (session) {
            await(ctl->setSession(*session));
        }
        return ctl;
    }
};

TEST_F(OpenapiTest, SignInRequestAndTypedAnswer) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", signInJson); });
    auto ctl = controllerFor(peer, std::nullopt);
    // The password carries a non-ASCII character, so the body comparison below checks that the
    // JSON is sent as UTF-8.
    const auto response = await(ctl->api().v1UserSignInEmailPost({QStringLiteral("a@b.c"), QStringLiteral("pw ü")}));
    ASSERT_EQ(peer.requests().size(), 1);
    const auto& sent = peer.requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/auth/v1/user/sign-in-email");
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(sent.body, QStringLiteral(R"({"email":"a@b.c","password":"pw ü"})").toUtf8());
    EXPECT_FALSE(sent.header("Authorization")) << "no session, and nothing to refresh";
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_TRUE(response.isSuccessful);
    ASSERT_TRUE(response.body);
    EXPECT_EQ(response.body->sessionId, QStringLiteral("s1"));
    EXPECT_EQ(response.body->token, QStringLiteral("tok-1"));
    // The answer's fractional-zero expiry compares equal to a whole-second UTC QDateTime.
    EXPECT_EQ(response.body->expiresAt, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(response.body->user.name, QStringLiteral("Ann"));
    EXPECT_FALSE(response.body->user.image.has_value());
    EXPECT_FALSE(response.body->user.role.has_value());
    // After this call the mapping is checked to hold the sign-in response type and not the sign-up
    // one.
    EXPECT_TRUE(ctl->api().generatedMapping().contains<V1UserSignInEmailPostResponse>());
    EXPECT_FALSE(ctl->api().generatedMapping().contains<V1UserSignUpEmailPostResponse>());
}

// Non-2xx answers do not throw. They return isSuccessful false, no body, and the raw body text in
// error. An empty 200 gives neither body nor error, 201 counts as successful, and unknown members
// are ignored.
TEST_F(OpenapiTest, AnswersThatAreNotFailures) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        int status;
        bool successful;
        bool hasBody;
        std::optional<QString> error;
        QString reason;
    };
    // For the 401 case this text comes back verbatim in response.error; the response does not
    // split it into code and message.
    const QByteArray errorBody = R"({"error":{"code":"INVALID_EMAIL_OR_PASSWORD","message":"nope"}})";
    // Worked case: the reason bytes "Verboten \xc3\xbc" are decoded as UTF-8, so reasonPhrase
    // reads "Verboten ü". In the last case the extra array member is placed before the real
    // sign-in members.
    const std::vector<Case> cases{
        {"401 with a reason phrase", ScriptedAnswer::json(401, "Unauthorized", errorBody), 401, false, false,
         QString::fromUtf8(errorBody), QStringLiteral("Unauthorized")},
        {"non-ASCII reason phrase", ScriptedAnswer::json(403, "Verboten \xc3\xbc", "not json"), 403, false, false,
         QStringLiteral("not json"), QStringLiteral("Verboten ü")},
        {"empty 200", ScriptedAnswer::json(200, "OK", ""), 200, true, false, std::nullopt, QStringLiteral("OK")},
        {"201 is successful here", ScriptedAnswer::json(201, "Created", signInJson), 201, true, true, std::nullopt,
         QStringLiteral("Created")},
        {"unknown extra members", ScriptedAnswer::json(200, "OK", R"({"extra":[1,2],)" + signInJson.mid(1)), 200, true,
         true, std::nullopt, QStringLiteral("OK")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh peer and controller per case keep request lists and sessions from carrying over
        // between cases.
        ScriptedPeer peer([&](const auto&) { return c.answer; });
        auto ctl = controllerFor(peer, std::nullopt);
        const auto response = await(ctl->api().v1UserSignInEmailPost({QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_EQ(response.isSuccessful, c.successful);
        EXPECT_EQ(response.body.has_value(), c.hasBody);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.reasonPhrase, c.reason);
    }
}

// A 200 whose body does not fit the sign-in shape throws JsonFormatError instead of returning an
// empty body. That covers wrong top-level type, a missing or mistyped member, an unreadable date,
// and an optional role present with the wrong type. The error text must never echo the token
// string found in the body.
TEST_F(OpenapiTest, BodiesThatCannotBeReadFailTheCall) {
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not JSON", "<html>secret-tok</html>"},
        {"a list", "[1]"},
        {"missing token", R"({"session_id":"s","expires_at":"2030-01-01T00:00:00Z","user":)" + userJson + "}"},
        {"token not a string", R"({"session_id":"s","token":5,"expires_at":"2030-01-01T00:00:00Z","user":)" + userJson + "}"},
        {"expiry not a date", R"({"session_id":"s","token":"secret-tok","expires_at":"soon","user":)" + userJson + "}"},
        {"user without createdAt", R"({"session_id":"s","token":"secret-tok","expires_at":"2030-01-01T00:00:00Z","user":{"id":"u","email":"e","emailVerified":true,"name":"n","updatedAt":"2026-01-01T00:00:00Z"}})"},
        {"role a number", R"({"session_id":"s","token":"secret-tok","expires_at":"2030-01-01T00:00:00Z","user":{"id":"u","email":"e","emailVerified":true,"name":"n","role":3,"createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}})"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        ScriptedPeer peer([&](const auto&) { return ScriptedAnswer::json(200, "OK", body); });
        auto ctl = controllerFor(peer, std::nullopt);
        try {
            await(ctl->api().v1UserSignInEmailPost({QStringLiteral("a"), QStringLiteral("b")}));
            // Reached only if the call returned. Another exception type escapes the try and fails
            // the test through gtest.
            ADD_FAILURE() << "read";
        } catch (const JsonFormatError& error) {
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("secret-tok")));
        }
    }
}

// This endpoint's success body is a bare JSON boolean, read into an optional<bool>, and its
// request body holds only the email.
TEST_F(OpenapiTest, PasswordResetAnswerIsABoolean) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", "true"); });
    auto ctl = controllerFor(peer, std::nullopt);
    const auto response = await(ctl->api().v1UserRequestPasswordResetPost({QStringLiteral("a@b.c")}));
    EXPECT_EQ(response.body, std::optional(true));
    EXPECT_EQ(peer.requests().first().body, QByteArray(R"({"email":"a@b.c"})"));
}

// Only a body shaped {"error":{"code":<string>,"message":...}} yields its own code and message.
// Anything else yields UNKNOWN_ERROR with the whole body as message: plain text, a numeric code, a
// non-object error, or an empty string. For example, "Bad Gateway" gives UNKNOWN_ERROR and "Bad
// Gateway".
TEST(AuthApiErrorParse, Table) {
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {QStringLiteral(R"({"error":{"code":"PASSWORD_TOO_SHORT","message":"short"}})"), QStringLiteral("PASSWORD_TOO_SHORT"),
         QStringLiteral("short")},
        {QStringLiteral("Bad Gateway"), QStringLiteral("UNKNOWN_ERROR"), QStringLiteral("Bad Gateway")},
        {QStringLiteral(R"({"error":{"code":1,"message":"m"}})"), QStringLiteral("UNKNOWN_ERROR"),
         QStringLiteral(R"({"error":{"code":1,"message":"m"}})")},
        {QStringLiteral(R"({"error":"x"})"), QStringLiteral("UNKNOWN_ERROR"), QStringLiteral(R"({"error":"x"})")},
        {QString(), QStringLiteral("UNKNOWN_ERROR"), QString()},
    };
    for (const auto& [body, code, message] : cases) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(AuthApiError::parse(body), (AuthApiError{code, message}));
    }
}

// The interceptor takes a getter for the held session, a refresher, and a list of excluded path
// fragments. The request_password_reset path and the "skip-me" fragment pass untouched with no
// refresh. An existing Authorization header is kept, and a valid session adds a Bearer token. No
// session or an expired one triggers exactly one refresh, and a refresh that yields nothing leaves
// the header off.
TEST(AuthorizationInterceptor, Rules) {
    const auto now = QDateTime::currentDateTimeUtc();
    const AuthSession valid{QStringLiteral("s"), QStringLiteral("tok-valid"), now.addDays(1)};
    const AuthSession expired{QStringLiteral("s"), QStringLiteral("tok-old"), now.addSecs(-5)};
    // The renewed session keeps the old token with a later expiry, the same shape the controller
    // builds from a refresh answer in the test further down.
    const AuthSession renewed{QStringLiteral("s"), QStringLiteral("tok-old"), now.addDays(1)};
    struct Case {
        const char* name;
        QString path;
        std::optional<QByteArray> existingHeader;
        std::optional<AuthSession> held;
        std::optional<AuthSession> refreshed;
        int refreshes;
        std::optional<QByteArray> sent;
    };
    const std::vector<Case> cases{
        {"underscored sign-in path", QStringLiteral("/auth/v1/request_password_reset"), {}, valid, {}, 0, {}},
        {"excluded fragment", QStringLiteral("/x/skip-me"), {}, valid, {}, 0, {}},
        {"header already there", QStringLiteral("/main"), QByteArray("Bearer mine"), valid, {}, 0, QByteArray("Bearer mine")},
        {"valid session", QStringLiteral("/main"), {}, valid, {}, 0, QByteArray("Bearer tok-valid")},
        {"no session, refresh gives none", QStringLiteral("/auth/v1/user/sign-in-email"), {}, {}, {}, 1, {}},
        {"expired, refresh succeeds", QStringLiteral("/main"), {}, expired, renewed, 1, QByteArray("Bearer tok-old")},
        {"expired, refresh refused", QStringLiteral("/main"), {}, expired, {}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int refreshes = 0;
        OrvelAuthorizationTokenRequestInterceptor interceptor(
            [&] { return c.held; },
            [&]() -> QCoro::Task<std::optional<AuthSession>> {
                ++refreshes;
                // The outer lambda is not a coroutine, so refreshes is counted when the refresher
                // is called. The inner coroutine returns a task already holding the case's
                // refreshed value.
                return [](std::optional<AuthSession> s) -> QCoro::Task<std::optional<AuthSession>> { co_return s; }(c.refreshed);
            },
            {QStringLiteral("skip-me")});
        // The host is never contacted, because intercept only rewrites the request.
        HttpRequest request{"POST", QUrl(QStringLiteral("http://h") + c.path), {}, QByteArray("{}")};
        if (c.existingHeader) {
            request.setHeader("Authorization", *c.existingHeader);
        }
        const HttpRequest out = await(interceptor.intercept(request));
        // The header is set as "Authorization" and read as "authorization", so the "header already
        // there" case also shows that the lookup ignores case.
        EXPECT_EQ(out.header("authorization"), c.sent);
        EXPECT_EQ(refreshes, c.refreshes);
        // Only headers may change; the body must pass through as it was.
        EXPECT_EQ(out.body, request.body);
    }
}

// Before the real call, an expired session causes one refresh-session request, sent with the old
// token and an empty body. Its answer carries only expires_at, so the controller keeps the session
// id and token and replaces just the expiry. The real request then goes out with the same token.
TEST_F(OpenapiTest, ExpiredSessionIsRefreshedKeepingTheToken) {
    // The expected expiry equals the refresh answer's timestamp, since its fractional zero is
    // dropped when read.
    const QDateTime newExpiry = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC);
    ScriptedPeer peer([&](const orvel::testing::RecordedRequest& r) {
        if (r.path().endsWith(QStringLiteral("refresh-session"))) {
            return ScriptedAnswer::json(200, "OK", R"({"expires_at":"2031-05-06T07:08:09.000Z"})");
        }
        return ScriptedAnswer::json(200, "OK", "true");
    });
    // An expiry five seconds in the past makes the stored session count as expired.
    const AuthSession expired{QStringLiteral("s"), QStringLiteral("tok-old"), QDateTime::currentDateTimeUtc().addSecs(-5)};
    auto ctl = controllerFor(peer, expired);
    await(ctl->api().v1UserRequestPasswordResetPost({QStringLiteral("a")}));
    ASSERT_EQ(peer.requests().size(), 2) << "one refresh, then the request; the refresh starts no refresh of its own";
    EXPECT_EQ(peer.requests()[0].target, "/auth/v1/user/refresh-session");
    EXPECT_EQ(peer.requests()[0].header("Authorization"), QByteArray("Bearer tok-old"));
    EXPECT_TRUE(peer.requests()[0].body.isEmpty());
    EXPECT_EQ(peer.requests()[1].header("Authorization"), QByteArray("Bearer tok-old"));
    EXPECT_EQ(ctl->currentSession(), (AuthSession{QStringLiteral("s"), QStringLiteral("tok-old"), newExpiry}));
}

// A refused (401) or empty refresh still lets the request go out, but without Authorization. A 200
// object lacking expires_at throws JsonFormatError and stops the original request. In every case
// the stored session is left unchanged.
TEST_F(OpenapiTest, RefreshFailures) {
    struct Case {
        const char* name;
        ScriptedAnswer refreshAnswer;
        bool callFails;
    };
    const std::vector<Case> cases{
        {"refused: request goes out without a token", ScriptedAnswer::json(401, "Unauthorized", "{}"), false},
        {"empty answer: the same", ScriptedAnswer::json(200, "OK", ""), false},
        {"answer without expires_at fails the call", ScriptedAnswer::json(200, "OK", "{}"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](const orvel::testing::RecordedRequest& r) {
            return r.path().endsWith(QStringLiteral("refresh-session")) ? c.refreshAnswer : ScriptedAnswer::json(200, "OK", "true");
        });
        const AuthSession expired{QStringLiteral("s"), QStringLiteral("tok-old"), QDateTime::currentDateTimeUtc().addSecs(-5)};
        auto ctl = controllerFor(peer, expired);
        if (c.callFails) {
            EXPECT_THROW(await(ctl->api().v1UserRequestPasswordResetPost({QStringLiteral("a")})), JsonFormatError);
            EXPECT_EQ(peer.requests().size(), 1) << "the intercepted request is not sent";
        } else {
            await(ctl->api().v1UserRequestPasswordResetPost({QStringLiteral("a")}));
            ASSERT_EQ(peer.requests().size(), 2);
            EXPECT_FALSE(peer.requests()[1].header("Authorization"));
        }
        EXPECT_EQ(ctl->currentSession(), expired) << "the held session stays";
    }
}

// Against a peer that never answers, 300 ms timeouts make the call throw HttpTransportError, and
// its text names the limit.
TEST_F(OpenapiTest, TransportFailuresNameTheirCause) {
    ScriptedPeer silent([](const auto&) {
        ScriptedAnswer a;
        a.neverAnswer = true;
        return a;
    });
    auto ctl = controllerFor(silent, std::nullopt, HttpTimeouts{std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    try {
        await(ctl->api().v1UserSignInEmailPost({QStringLiteral("a"), QStringLiteral("pw-secret")}));
        ADD_FAILURE() << "answered";
    } catch (const HttpTransportError& error) {
        EXPECT_EQ(errorText(error), QStringLiteral("Exception: The server did not answer within 300 ms"));
    }

    // The peer in the inner scope is destroyed at the closing brace, so the saved URL points at a
    // port where nothing listens any more. The second controller keeps default timeouts and is
    // used without waiting for its session load.
    QUrl closed;
    {
        ScriptedPeer gone([](const auto&) { return ScriptedAnswer{}; });
        closed = gone.url(QStringLiteral("/auth"));
    }
    auto refused = OrvelAuthApiController::create(closed, std::make_shared<MemoryStore>());
    EXPECT_THROW(await(refused->api().v1UserSignInEmailPost({QStringLiteral("a"), QStringLiteral("b")})), HttpTransportError);
}
