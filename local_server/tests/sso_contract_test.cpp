/*
 * Contract tests for the browser sign-in page at /auth/v1/oauth2/sign-in/<provider>, run on the
 * shared ContractTest server. CallbackListener plays the loopback page the browser is sent back
 * to. SsoContract first fetches the start page to scrape its form_token, then posts the urlencoded
 * form the way a browser would and follows the 303 to the listener, so finalUrl and its query can
 * be checked. Tests cover sign-in, sign-up, cancel, a wrong password, which Origin values, tokens,
 * callbacks and providers are accepted, and the caching, framing and referrer headers.
 */
#include "support/contract_fixture.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <optional>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

// Stands in for the application's loopback listener: answers every request with a short page.
class CallbackListener {
public:
    CallbackListener() {
        // Port 0 lets the system choose a free port, which callback() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The request is read and ignored. Every request gets the same 200 "ok" and
                    // the connection is then closed.
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
                // Each socket is freed once its peer disconnects.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString callback() const { return u"http://127.0.0.1:%1/callback?state=s%C3%A4fe-42"_s.arg(server_.serverPort()); }

private:
    QTcpServer server_;
};

class SsoContract : public ContractTest {
protected:
    // The token of the form on the page shown for `callback` (empty when there is no page).
    QString formToken(const QString& callback) {
        const auto page = http_.get(startUrl(u"zrb"_s, callback));
        // Each call loads a fresh page. An unmatched expression gives an empty capture, which is
        // how "empty when there is no page" comes about.
        static const QRegularExpression field(uR"re(name="form_token" value="([^"]*)")re"_s);
        return field.match(QString::fromUtf8(page.body)).captured(1);
    }
    HttpResponse submit(const QString& callback, const QString& action, const QString& email,
                        const QString& password, const QString& name = {}, const Headers& extraHeaders = {},
                        std::optional<QString> token = std::nullopt) {
        QUrlQuery form;
        // value_or evaluates its argument even when a token is supplied, so a page is always
        // fetched for the callback.
        form.addQueryItem(u"form_token"_s, token.value_or(formToken(callback)));
        form.addQueryItem(u"callbackURL"_s, QString::fromLatin1(QUrl::toPercentEncoding(callback)));
        form.addQueryItem(u"action"_s, action);
        form.addQueryItem(u"email"_s, QString::fromLatin1(QUrl::toPercentEncoding(email)));
        // Values are percent-encoded before being added so QUrlQuery sends them as written. Spaces
        // in the password become "+" as in browser form encoding, which the server must decode
        // back; the "pass word 123" sign-in depends on it.
        form.addQueryItem(u"password"_s, QString::fromLatin1(QUrl::toPercentEncoding(password)).replace(u"%20"_s, u"+"_s));
        form.addQueryItem(u"name"_s, QString::fromLatin1(QUrl::toPercentEncoding(name)));
        // The final true follows the 303 to the listener, so the response seen is the listener's
        // "ok" page with finalUrl set to the callback.
        return http_.send(
            "POST", url(u"/auth/v1/oauth2/sign-in/zrb"_s), form.query(QUrl::FullyEncoded).toLatin1(),
            Headers{{"Content-Type", "application/x-www-form-urlencoded"}} + extraHeaders, true);
    }
    static QUrl startUrl(const QString& provider, const QString& callback) {
        return url(u"/auth/v1/oauth2/sign-in/"_s + provider + u"?callbackURL="_s +
                   QString::fromLatin1(QUrl::toPercentEncoding(callback)));
    }
    // Each test gets its own listener on a new port.
    CallbackListener listener_;
};

TEST_F(SsoContract, StartPageShowsASignInForm) {
    const auto page = http_.get(startUrl(u"zrb"_s, listener_.callback()));
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    EXPECT_TRUE(page.body.contains("<form method=\"post\""));
    EXPECT_TRUE(page.body.contains("name=\"password\""));
}

TEST_F(SsoContract, SignInRedirectsToTheCallbackWithTheSessionAndKeepsItsQuery) {
    const QString email = uniqueEmail();
    signUp(email, u"pass word 123"_s);
    const auto landed = submit(listener_.callback(), u"sign-in"_s, email, u"pass word 123"_s);
    ASSERT_EQ(landed.status, 200) << landed.body.toStdString();
    // "ok" is the listener's body, which shows the browser landed on the callback rather than
    // staying on the server.
    EXPECT_EQ(landed.body, "ok");
    const QUrl final = landed.finalUrl;
    EXPECT_EQ(final.path(), u"/callback"_s);
    const QUrlQuery query(final);
    // The callback's original state survives next to the added session parameters.
    EXPECT_EQ(query.queryItemValue(u"state"_s, QUrl::FullyDecoded), u"s\u00e4fe-42"_s);
    EXPECT_FALSE(query.queryItemValue(u"session_id"_s).isEmpty());
    EXPECT_TRUE(QDateTime::fromString(query.queryItemValue(u"expires_at"_s, QUrl::FullyDecoded), Qt::ISODateWithMs).isValid());
    const QString token = query.queryItemValue(u"token"_s, QUrl::FullyDecoded);
    // The token handed to the callback is a working session for the account that signed in.
    const auto me = http_.get(url(u"/auth/v1/user/get_user"_s), token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json().value(u"user"_s).toObject().value(u"email"_s).toString(), email);
}

TEST_F(SsoContract, CreatingAnAccountOnThePageSignsIn) {
    const QString email = uniqueEmail();
    // The sign-up action also takes the display name, and the returned token already belongs to
    // the new account.
    const auto landed = submit(listener_.callback(), u"sign-up"_s, email, u"new password"_s, u"New Person"_s);
    ASSERT_EQ(landed.status, 200);
    const QString token = QUrlQuery(landed.finalUrl).queryItemValue(u"token"_s, QUrl::FullyDecoded);
    EXPECT_EQ(http_.get(url(u"/auth/v1/user/get_user"_s), token).json().value(u"user"_s).toObject().value(u"name"_s).toString(),
              u"New Person"_s);
}

TEST_F(SsoContract, CancelRedirectsWithAnErrorAndNoSession) {
    // Cancel needs no credentials, yet still redirects with state kept, an error set and no token.
    const auto landed = submit(listener_.callback(), u"cancel"_s, {}, {});
    ASSERT_EQ(landed.status, 200);
    const QUrlQuery query(landed.finalUrl);
    EXPECT_FALSE(query.queryItemValue(u"error"_s).isEmpty());
    EXPECT_FALSE(query.hasQueryItem(u"token"_s));
    EXPECT_EQ(query.queryItemValue(u"state"_s, QUrl::FullyDecoded), u"s\u00e4fe-42"_s);
}

TEST_F(SsoContract, WrongPasswordShowsThePageAgainWithoutRedirect) {
    const QString email = uniqueEmail();
    signUp(email);
    const auto page = submit(listener_.callback(), u"sign-in"_s, email, u"wrong one"_s);
    EXPECT_EQ(page.status, 401);
    EXPECT_TRUE(page.body.contains("Invalid e-mail or password."));
    // finalUrl is still the sign-in path, so no redirect happened; the form is shown again with
    // 401.
    EXPECT_EQ(page.finalUrl.path(), u"/auth/v1/oauth2/sign-in/zrb"_s);
}

TEST_F(SsoContract, TheFormIsTakenOnlyFromThisServersOwnPage) {
    const QString callback = listener_.callback();
    // The server's own origin, built from the port of the shared server's URL.
    const QString own = u"http://127.0.0.1:%1"_s.arg(url({}).port());
    struct Case {
        const char* what;
        Headers headers;
        std::optional<QString> token;
        int status;
    };
    // Refused with 403: another site's Origin, the "null" origin, an empty token, a token of the
    // current time with a made-up signature, and a token issued for a different callback.
    // Accepted: the server's exact own Origin, or no Origin with a valid token.
    const std::vector<Case> cases{
        {"another site's page", {{"Origin", "http://evil.example"}}, std::nullopt, 403},
        {"a sandboxed page", {{"Origin", "null"}}, std::nullopt, 403},
        {"no form token", {}, u""_s, 403},
        {"a forged token", {}, u"%1.AAAA"_s.arg(QDateTime::currentSecsSinceEpoch()), 403},
        {"the token of another callback", {}, formToken(u"http://127.0.0.1:1/other"_s), 403},
        {"the page itself", {{"Origin", own.toLatin1()}}, std::nullopt, 200},
        {"a client without Origin", {}, std::nullopt, 200},
    };
    for (const auto& c : cases) {
        const QString email = uniqueEmail();
        const auto landed =
            submit(callback, u"sign-up"_s, email, u"new password"_s, u"Someone"_s, c.headers, c.token);
        EXPECT_EQ(landed.status, c.status) << c.what << ": " << landed.body.toStdString();
        // Only an accepted form creates the account.
        const auto signIn = http_.postJson(url(u"/auth/v1/user/sign-in-email"_s),
                                           {{u"email"_s, email}, {u"password"_s, u"new password"_s}});
        // Accounts are created only when the form is accepted, so a refused submit must leave
        // sign-in failing with 401.
        EXPECT_EQ(signIn.status, c.status == 200 ? 200 : 401) << c.what;
    }
}

TEST_F(SsoContract, ThePageAndTheRedirectAreNeitherCachedNorFramedNorReferred) {
    const QString email = uniqueEmail();
    signUp(email, u"pass word 123"_s);
    const QString callback = listener_.callback();
    // Built by hand with callbackURL first, so the server cannot depend on field order, and with
    // "+" for the password's spaces.
    const QByteArray form = "callbackURL=" + QUrl::toPercentEncoding(callback) +
                            "&form_token=" + QUrl::toPercentEncoding(formToken(callback)) +
                            "&action=sign-in&email=" + QUrl::toPercentEncoding(email) +
                            "&password=pass+word+123";
    const auto page = http_.send("GET", startUrl(u"zrb"_s, callback), {}, {});
    // Without redirect following, the 303 itself is returned together with its headers.
    const auto redirect = http_.send("POST", url(u"/auth/v1/oauth2/sign-in/zrb"_s), form,
                                     {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(redirect.status, 303);
    // The redirect carries the token: no referrer at all. The page sends none to other sites, yet lets the
    // browser name its true Origin when the form is posted (under "no-referrer" it would send "null").
    EXPECT_EQ(redirect.headers.value("referrer-policy"), "no-referrer");
    EXPECT_EQ(page.headers.value("referrer-policy"), "same-origin");
    // Both the page and the redirect must be neither stored nor framed.
    for (const auto* response : {&page, &redirect}) {
        EXPECT_EQ(response->headers.value("cache-control"), "no-store");
        EXPECT_EQ(response->headers.value("x-frame-options"), "DENY");
        EXPECT_TRUE(response->headers.value("content-security-policy").contains("frame-ancestors 'none'"));
    }
}

TEST_F(SsoContract, OnlyLoopbackCallbacksAndTheKnownProviderAreAccepted) {
    for (const QString& callback : {u"http://example.org:8080/callback"_s, u"https://127.0.0.1:4000/callback"_s,
                                    u"http://127.0.0.1/callback"_s, u"http://127.0.0.1.example.org:80/x"_s,
                                    u"http://user@127.0.0.1:4000/callback"_s, u""_s}) {
        EXPECT_EQ(http_.get(startUrl(u"zrb"_s, callback)).status, 400) << callback.toStdString();
        const QString email = uniqueEmail();
        signUp(email);
        // "correct horse" is signUp's default password, so the credentials are right and only the
        // callback causes the 400.
        const auto posted = submit(callback, u"sign-in"_s, email, u"correct horse"_s);
        EXPECT_EQ(posted.status, 400) << callback.toStdString();
        // The refusal must not leak a session token in its body.
        EXPECT_FALSE(posted.body.contains("token")) << callback.toStdString();
    }
    // An unknown provider is 404, not 400, even with a valid callback.
    EXPECT_EQ(http_.get(startUrl(u"other"_s, listener_.callback())).status, 404);
}

} // namespace
