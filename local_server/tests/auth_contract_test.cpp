/*
 * Contract tests for the auth HTTP endpoints, run against a started server through the
 * ContractTest fixture. They cover sign-up, sign-in, throttling, refresh, get_user and password
 * reset, check that no secret is stored in clear, and check the JSON errors for unknown routes and
 * methods. Every test takes fresh addresses from uniqueEmail(), so no two tests share an account.
 * Errors are checked by HTTP status and by the code in the error object.
 */
#include "support/contract_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

QDateTime isoTime(const QJsonValue& value) { return QDateTime::fromString(value.toString(), Qt::ISODateWithMs); }

class AuthContract : public ContractTest {};

TEST_F(AuthContract, SignUpAnswersSessionAndAccountRecordThatGetUserRepeats) {
    const QString email = uniqueEmail();
    const auto body = signUp(email);
    EXPECT_FALSE(body.value(u"session_id"_s).toString().isEmpty());
    // 256 bits in unpadded base64 take ceil(256 / 6) = 43 characters.
    EXPECT_GE(body.value(u"token"_s).toString().size(), 43); // 256 bits
    const QDateTime expiresAt = isoTime(body.value(u"expires_at"_s));
    ASSERT_TRUE(expiresAt.isValid());
    // The expiry must be seven days out, allowing 120 seconds for clock and run time.
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(expiresAt), 7 * 86400, 120);

    const auto user = body.value(u"user"_s).toObject();
    EXPECT_EQ(user.value(u"email"_s).toString(), email);
    EXPECT_EQ(user.value(u"name"_s).toString(), u"Test User"_s);
    EXPECT_TRUE(user.value(u"emailVerified"_s).isBool());
    EXPECT_TRUE(isoTime(user.value(u"createdAt"_s)).isValid());
    EXPECT_TRUE(isoTime(user.value(u"updatedAt"_s)).isValid());

    const auto me = http_.get(url(u"/auth/v1/user/get_user"_s), body.value(u"token"_s).toString());
    ASSERT_EQ(me.status, 200);
    // get_user with the new token must return exactly the record that sign-up returned.
    EXPECT_EQ(me.json().value(u"user"_s).toObject(), user);
}

TEST_F(AuthContract, SignUpRefusesBadInputWithJsonErrors) {
    const QString taken = uniqueEmail();
    signUp(taken);
    struct Case { const char* what; QByteArray body; int status; QString code; };
    const QByteArray fresh = uniqueEmail().toUtf8();
    // All cases use the same unused address, except the one that needs a taken address. Each must
    // fail with its own status and code and carry a non-empty message.
    const std::vector<Case> cases{
        {"short password", R"({"name":"A","email":")" + fresh + R"(","password":"1234567"})", 400, u"PASSWORD_TOO_SHORT"_s},
        {"taken e-mail", R"({"name":"A","email":")" + taken.toUtf8() + R"(","password":"12345678"})", 409, u"USER_ALREADY_EXISTS"_s},
        {"missing name", R"({"email":")" + fresh + R"(","password":"12345678"})", 400, u"INVALID_REQUEST"_s},
        {"password not a string", R"({"name":"A","email":")" + fresh + R"(","password":12345678})", 400, u"INVALID_REQUEST"_s},
        {"malformed JSON", R"({"name":"A",)", 400, u"INVALID_REQUEST"_s},
        {"JSON array", R"([1,2])", 400, u"INVALID_REQUEST"_s},
        {"empty body", "", 400, u"INVALID_REQUEST"_s},
    };
    for (const auto& c : cases) {
        const auto response = http_.post(url(u"/auth/v1/user/sign-up-email"_s), c.body);
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_EQ(response.errorCode(), c.code) << c.what;
        EXPECT_FALSE(response.json().value(u"error"_s).toObject().value(u"message"_s).toString().isEmpty()) << c.what;
    }
    // Nothing was created by the refusals: the fresh address is still free.
    EXPECT_EQ(http_.postJson(url(u"/auth/v1/user/sign-in-email"_s),
                             {{u"email"_s, QString::fromUtf8(fresh)}, {u"password"_s, u"12345678"_s}}).status, 401);
}

TEST_F(AuthContract, SignInGivesANewWorkingSessionAndRefusesWrongCredentials) {
    const QString email = uniqueEmail();
    const QString firstToken = signUp(email).value(u"token"_s).toString();
    // The address is sent upper-cased, and sign-in must still succeed.
    const auto signIn = http_.postJson(url(u"/auth/v1/user/sign-in-email"_s),
                                       {{u"email"_s, email.toUpper()}, {u"password"_s, u"correct horse"_s}});
    ASSERT_EQ(signIn.status, 200) << signIn.body.toStdString();
    const QString secondToken = signIn.json().value(u"token"_s).toString();
    EXPECT_NE(secondToken, firstToken);
    // Signing in again must not end the earlier session.
    EXPECT_EQ(http_.get(url(u"/auth/v1/user/get_user"_s), firstToken).status, 200);
    EXPECT_EQ(http_.get(url(u"/auth/v1/user/get_user"_s), secondToken).status, 200);

    // A wrong password and an unknown address must get the same status and the same code.
    for (const auto& [who, password] : {std::pair{email, u"wrong horse"_s}, std::pair{uniqueEmail(), u"correct horse"_s}}) {
        const auto refused = http_.postJson(url(u"/auth/v1/user/sign-in-email"_s), {{u"email"_s, who}, {u"password"_s, password}});
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.errorCode(), u"INVALID_EMAIL_OR_PASSWORD"_s);
    }
}

// After ten failed attempts, even the right password gets 429. A different address then signs in
// normally, so throttling is kept per address.
TEST_F(AuthContract, TheEleventhSignInAttemptWithinAMinuteIsThrottled) {
    const QString email = uniqueEmail();
    signUp(email);
    for (int attempt = 0; attempt < 10; ++attempt) {
        EXPECT_EQ(http_.postJson(url(u"/auth/v1/user/sign-in-email"_s), {{u"email"_s, email}, {u"password"_s, u"wrong horse"_s}}).status, 401);
    }
    const auto throttled = http_.postJson(url(u"/auth/v1/user/sign-in-email"_s), {{u"email"_s, email}, {u"password"_s, u"correct horse"_s}});
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.errorCode(), u"TOO_MANY_REQUESTS"_s);
    // Other addresses are not affected.
    const QString other = uniqueEmail();
    signUp(other);
    EXPECT_EQ(http_.postJson(url(u"/auth/v1/user/sign-in-email"_s), {{u"email"_s, other}, {u"password"_s, u"correct horse"_s}}).status, 200);
}

TEST_F(AuthContract, RefreshExtendsTheSessionOfTheBearerTokenOnly) {
    const QString token = newToken();
    const auto refreshed = http_.post(url(u"/auth/v1/user/refresh-session"_s), {}, {}, token);
    ASSERT_EQ(refreshed.status, 200);
    // The new expiry must lie more than six days ahead.
    EXPECT_GT(isoTime(refreshed.json().value(u"expires_at"_s)), QDateTime::currentDateTimeUtc().addDays(6));
    // Refresh must refuse both a missing token and an unknown one.
    EXPECT_EQ(http_.post(url(u"/auth/v1/user/refresh-session"_s), {}, {}).status, 401);
    EXPECT_EQ(http_.post(url(u"/auth/v1/user/refresh-session"_s), {}, {}, u"unknown-token"_s).status, 401);
}

TEST_F(AuthContract, GetUserNeedsAValidBearerToken) {
    // Covers an empty token and a token that is not a valid one.
    for (const QString& token : {QString(), u"not-a-token"_s}) {
        const auto response = http_.get(url(u"/auth/v1/user/get_user"_s), token);
        EXPECT_EQ(response.status, 401);
        EXPECT_EQ(response.errorCode(), u"UNAUTHORIZED"_s);
    }
}

// A known address and an unknown one get the same "true" answer.
TEST_F(AuthContract, PasswordResetAnswersTrueForAnyAddress) {
    const QString email = uniqueEmail();
    signUp(email);
    for (const QString& address : {email, uniqueEmail()}) {
        const auto response = http_.postJson(url(u"/auth/v1/user/request-password-reset"_s), {{u"email"_s, address}});
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body.trimmed(), "true");
    }
}

TEST_F(AuthContract, NeitherTokensNorPasswordsAreStoredInClear) {
    const QString password = u"a very distinctive password"_s;
    const QString token = signUp(uniqueEmail(), password).value(u"token"_s).toString();
    QByteArray stored;
    // Reads every file under the data directory, including those in subdirectories.
    QDirIterator files(server_->dataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) stored += file.readAll();
    }
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(token.toLatin1()));
    EXPECT_FALSE(stored.contains(password.toUtf8()));
    // The argon2id marker shows that a hash of the password was stored in its place.
    EXPECT_TRUE(stored.contains("$argon2id$"));
}

TEST_F(AuthContract, UnknownRoutesAndMethodsGetJsonErrors) {
    const auto missing = http_.get(url(u"/auth/v1/user/nothing"_s));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.errorCode(), u"NOT_FOUND"_s);
    const auto wrongMethod = http_.send("DELETE", url(u"/auth/v1/user/get_user"_s), {}, {});
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(wrongMethod.errorCode(), u"METHOD_NOT_ALLOWED"_s);
    // GET on a route that only takes POST also gets 405.
    EXPECT_EQ(http_.get(url(u"/auth/v1/user/sign-in-email"_s)).status, 405);
}

} // namespace
