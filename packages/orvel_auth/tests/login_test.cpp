/*
 * Tests the login layer against local scripted HTTP peers. It covers the error texts, how server
 * error bodies map onto login errors, the OAuth2 sign-in URL encoding, the email sign-in and
 * sign-up forms with their field checks and busy state, plainly worded server failures, sign-out,
 * and behaviour without a credential store. Each form case builds a fresh bloc and waits until its
 * start-up session read settles. It then fills the form controllers, awaits the submit, and
 * inspects the form's error streams, the requests the peer recorded and the stored session. Tests
 * under SessionStoreUnavailable skip unless the session bus address points nowhere.
 */
#include "keyring_fixture.h"
#include "orvel_auth/login/email_form_bloc.h"
#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_testing/event_loop.h"
#include "scripted_peer.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::await;
using orvel::testing::ScriptedAnswer;
using orvel::testing::ScriptedPeer;

// Each kind of login error has one fixed sentence; the unknown error shows the server's message
// and then its code.
TEST(LoginErrorText, Table) {
    const std::vector<std::pair<LoginError, QString>> cases{
        {UnknownLoginError{QStringLiteral("C1"), QStringLiteral("kaputt")},
         QStringLiteral("Unbekannter Fehler: kaputt (Code: C1)")},
        {PasswordTooShortLoginError{},
         QStringLiteral("Ihr Passwort ist zu kurz. Es muss mindestens 8 Zeichen lang sein.")},
        {EmptyEmailOrPasswordLoginError{}, QStringLiteral("E-Mail und Passwort dürfen nicht leer sein.")},
        {InvalidCredentialsLoginError{},
         QStringLiteral("Ihre E-Mail-Adresse oder Ihr Passwort ist ungültig.")},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(loginErrorToString(error), text);
    }
}

// A body in the API's {"error":{code,message}} form maps known codes to typed errors and any other
// code to an unknown error keeping code and message. A body that is not in this form becomes
// UNKNOWN_ERROR with the raw text as its message.
TEST(ParseLoginError, Table) {
    const std::vector<std::pair<QString, LoginError>> cases{
        {QStringLiteral(R"({"error":{"code":"INVALID_EMAIL_OR_PASSWORD","message":"x"}})"), InvalidCredentialsLoginError{}},
        {QStringLiteral(R"({"error":{"code":"PASSWORD_TOO_SHORT","message":"x"}})"), PasswordTooShortLoginError{}},
        {QStringLiteral(R"({"error":{"code":"USER_EXISTS","message":"taken"}})"),
         UnknownLoginError{QStringLiteral("USER_EXISTS"), QStringLiteral("taken")}},
        {QStringLiteral("Internal Server Error"), UnknownLoginError{QStringLiteral("UNKNOWN_ERROR"), QStringLiteral("Internal Server Error")}},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(OrvelAuthLoginController::parseLoginError(text), error);
    }
}

TEST(SignOnUrl, PercentEncoding) {
    auto ctl = OrvelAuthApiController::create(QUrl(QStringLiteral("http://127.0.0.1:9/auth")),
                                              std::make_shared<SecureKeyValueStore>(QStringLiteral("test_url")));
    auto login = OrvelAuthLoginController::create(ctl);
    // The callback URL is percent-encoded as a single query value, so ":", "/", "?" and "=" inside
    // it are escaped while "-", "_" and "." stay as they are.
    EXPECT_EQ(login->createOauth2SignInUrl(QStringLiteral("http://127.0.0.1:4711/callback?state=a-b_c"), QStringLiteral("zitadel2")),
              QStringLiteral("http://127.0.0.1:9/auth/v1/oauth2/sign-in/zitadel2?callbackURL="
                             "http%3A%2F%2F127.0.0.1%3A4711%2Fcallback%3Fstate%3Da-b_c"));
    // "!~*'()" stay as they are, a space becomes %20, "/" is escaped, and "ä" becomes its two
    // UTF-8 bytes %C3%A4.
    EXPECT_EQ(encodeUriComponent(QStringLiteral("a b!~*'()ä/")), QStringLiteral("a%20b!~*'()%C3%A4%2F"));
}

namespace {
// A successful sign-in answer; later checks look for its token "tok-1" in the store and in the
// sign-out Authorization header.
const QByteArray signInJson =
    R"({"session_id":"s1","token":"tok-1","expires_at":"2030-01-01T00:00:00.000Z","user":{"id":"u1","email":"a@b.c","emailVerified":false,"name":"Ann","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}})";
}

class LoginFormTest : public orvel::testing::KeyringTest {
protected:
    // Waits for the bloc's start-up session read to publish, so later checks do not race that
    // read.
    std::shared_ptr<OrvelAuthBloc> blocFor(const QUrl& base) {
        auto bloc = OrvelAuthBloc::create(base, store);
        EXPECT_TRUE(orvel::testing::runUntil([&] { return bloc->apiController()->sessionSubject().value().has_value(); }));
        return bloc;
    }
    // Empty when the form holds no login error.
    static QString shownError(EmailFormState& form) {
        const auto& e = form.loginError().value();
        return e ? loginErrorToString(*e) : QString();
    }
};

TEST_F(LoginFormTest, SignInOutcomes) {
    struct Case {
        const char* name;
        QString email;
        QString password;
        ScriptedAnswer answer;
        int requests;
        QString shown;
        bool signedIn;
    };
    // requests counts what reaches the peer; the empty password is refused locally, so that row
    // sends nothing.
    const std::vector<Case> cases{
        {"empty password",
         QStringLiteral("a@b.c"),
         QString(),
         {},
         0,
         QStringLiteral("E-Mail und Passwort dürfen nicht leer sein."),
         false},
        {"wrong password", QStringLiteral("a@b.c"), QStringLiteral("pw"),
         ScriptedAnswer::json(401, "Unauthorized",
                              R"({"error":{"code":"INVALID_EMAIL_OR_PASSWORD","message":"no"}})"),
         1, QStringLiteral("Ihre E-Mail-Adresse oder Ihr Passwort ist ungültig."), false},
        {"other code", QStringLiteral("a@b.c"), QStringLiteral("pw"),
         ScriptedAnswer::json(429, "Too Many Requests",
                              R"({"error":{"code":"RATE_LIMITED","message":"slow down"}})"),
         1, QStringLiteral("Unbekannter Fehler: slow down (Code: RATE_LIMITED)"), false},
        {"success", QStringLiteral("a@b.c"), QStringLiteral("pw"),
         ScriptedAnswer::json(200, "OK", signInJson), 1, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a session stored by the previous row cannot carry over into this one.
        await(store->removeValue(AuthSessionStore::storageKey));
        // The peer gives every request the row's scripted answer.
        ScriptedPeer peer([&](const auto&) { return c.answer; });
        auto bloc = blocFor(peer.url(QStringLiteral("/auth")));
        auto form = SignInEmailBloc::create(bloc->loginController());
        form->emailController().add(c.email);
        form->passwordController().add(c.password);
        await(form->signIn());
        EXPECT_EQ(peer.requests().size(), c.requests);
        EXPECT_EQ(shownError(*form), c.shown);
        // Loading is cleared however the sign-in ended.
        EXPECT_FALSE(form->isLoading().value());
        EXPECT_EQ(bloc->apiController()->currentSession().has_value(), c.signedIn);
        if (c.signedIn) {
            const auto stored = await(store->getString(AuthSessionStore::storageKey));
            ASSERT_TRUE(stored);
            // On success, the stored session carries the token taken from the answer.
            EXPECT_EQ(AuthSession::decode(*stored).token, QStringLiteral("tok-1"));
        }
    }
}

TEST_F(LoginFormTest, SecondSignInWhileBusySendsNothing) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", signInJson); });
    auto bloc = blocFor(peer.url(QStringLiteral("/auth")));
    auto form = SignInEmailBloc::create(bloc->loginController());
    form->emailController().add(QStringLiteral("a@b.c"));
    form->passwordController().add(QStringLiteral("pw"));
    // Not awaited, so the form is still busy when the second call runs.
    auto first = form->signIn();
    EXPECT_TRUE(form->isLoading().value());
    // The second call returns without sending anything, as the single recorded request confirms.
    await(form->signIn());
    await(std::move(first));
    EXPECT_EQ(peer.requests().size(), 1);
}

namespace {
// A peer that speaks plain HTTP where the client expects TLS: the handshake fails.
class PlainTextPeer : public QObject {
public:
    // Listens on a free loopback port and answers each read with a plain HTTP 400 before closing;
    // a client expecting TLS cannot complete a handshake with this.
    PlainTextPeer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The https scheme makes the client attempt TLS against this plain-text listener.
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/auth").arg(server_.serverPort())); }

private:
    QTcpServer server_;
};

QString origin(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath).toString();
}
} // namespace

// A person reads what went wrong with the server and where; the technical detail stays in the log.
TEST_F(LoginFormTest, ServerProblemsReadPlainly) {
    const QString unreachable =
        QStringLiteral("Server nicht erreichbar. Bitte Adresse und Verbindung prüfen.");
    const QString timeout =
        QStringLiteral("Der Server hat nicht rechtzeitig geantwortet. Bitte später erneut versuchen.");
    const QString tls = QStringLiteral("Keine sichere Verbindung zum Server möglich. Bitte die Adresse "
                                       "prüfen (https:// nur, wenn der Server es anbietet).");
    const QString unexpected = QStringLiteral(
        "Der Server hat unerwartet geantwortet. Bitte die Adresse prüfen oder es später erneut versuchen.");
    enum class Peer { refused, scripted, plainTextOnTls };
    struct Case {
        const char* name;
        Peer peer;
        ScriptedAnswer answer;
        QString sentence;
    };
    // This answer makes the peer accept the request but never reply, so the client times out.
    ScriptedAnswer silent;
    silent.neverAnswer = true;
    const std::vector<Case> cases{
        {"connection refused", Peer::refused, {}, unreachable},
        {"no answer in time", Peer::scripted, silent, timeout},
        {"TLS handshake fails", Peer::plainTextOnTls, {}, tls},
        {"500 with an HTML body",
         Peer::scripted,
         {500, "Internal Server Error", "text/html", "<h1>Oops</h1>"},
         unexpected},
        {"500 without a body", Peer::scripted, {500, "Internal Server Error", "text/plain", {}}, unexpected},
        {"404 of another web server",
         Peer::scripted,
         {404, "Not Found", "text/html", "<p>nope</p>"},
         unexpected},
        {"success without the session", Peer::scripted, ScriptedAnswer::json(200, "OK", R"({"hello":1})"),
         unexpected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScriptedPeer> scripted;
        std::unique_ptr<PlainTextPeer> plain;
        QUrl base;
        // The scripted and plain peers are held outside the switch so they outlive the sign-in
        // calls.
        switch (c.peer) {
        case Peer::refused: {
            // This peer is destroyed at the end of the block, so nothing listens on its port by
            // the time the bloc connects.
            ScriptedPeer gone([](const auto&) { return ScriptedAnswer{}; });
            base = gone.url(QStringLiteral("/auth"));
            break;
        }
        case Peer::scripted:
            scripted = std::make_unique<ScriptedPeer>([&](const auto&) { return c.answer; });
            base = scripted->url(QStringLiteral("/auth"));
            break;
        case Peer::plainTextOnTls:
            plain = std::make_unique<PlainTextPeer>();
            base = plain->url();
            break;
        }
        await(store->removeValue(AuthSessionStore::storageKey));
        auto bloc = OrvelAuthBloc::create(
            base, store, HttpTimeouts{std::chrono::milliseconds(700), std::chrono::seconds(5)});
        ASSERT_TRUE(orvel::testing::runUntil(
            [&] { return bloc->apiController()->sessionSubject().value().has_value(); }));
        const QString expected = c.sentence + QStringLiteral("\nAdresse: ") + origin(base);

        auto signIn = SignInEmailBloc::create(bloc->loginController());
        signIn->emailController().add(QStringLiteral("a@b.c"));
        signIn->passwordController().add(QStringLiteral("pw-secret"));
        await(signIn->signIn());
        // Sign-in and sign-up must show the same text for the same failure.
        EXPECT_EQ(shownError(*signIn), expected);

        auto signUp = SignUpEmailBloc::create(bloc->loginController());
        signUp->nameController().add(QStringLiteral("Ann"));
        signUp->emailController().add(QStringLiteral("a@b.c"));
        signUp->passwordController().add(QStringLiteral("pw-secret"));
        await(signUp->signUp());
        EXPECT_EQ(shownError(*signUp), expected);
        // No failure may leave a session behind.
        EXPECT_FALSE(bloc->apiController()->currentSession().has_value());
    }
}

// The server's own refusals keep their texts; an error body in the API's form is not "unexpected".
TEST_F(LoginFormTest, ServerErrorCodeIn500KeepsItsText) {
    // A 500 response whose body uses the API's error form shows the server's code and message, not
    // the unexpected-answer sentence.
    ScriptedPeer peer([](const auto&) {
        return ScriptedAnswer::json(500, "Internal Server Error",
                                    R"({"error":{"code":"DB_DOWN","message":"database down"}})");
    });
    auto bloc = blocFor(peer.url(QStringLiteral("/auth")));
    auto form = SignInEmailBloc::create(bloc->loginController());
    form->emailController().add(QStringLiteral("a@b.c"));
    form->passwordController().add(QStringLiteral("pw"));
    await(form->signIn());
    EXPECT_EQ(shownError(*form), QStringLiteral("Unbekannter Fehler: database down (Code: DB_DOWN)"));
}

// Typos are caught at the field before anything is sent.
TEST_F(LoginFormTest, FieldChecksBeforeSending) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", signInJson); });
    const QString badEmail =
        QStringLiteral("Bitte eine gültige E-Mail-Adresse eingeben, zum Beispiel name@beispiel.de.");
    const QString shortPassword =
        QStringLiteral("Ihr Passwort ist zu kurz. Es muss mindestens 8 Zeichen lang sein.");
    struct Case {
        const char* name;
        bool signUp;
        QString email;
        QString password;
        QString emailProblem;
        QString passwordProblem;
    };
    // Sign-in checks only the email address. Password length is checked locally only on sign-up,
    // between 8 and 256 characters: "1234567" (7) and a 257-character password fail, while
    // "12345678" passes.
    const std::vector<Case> cases{
        {"sign-in, no @", false, QStringLiteral("ann.example.org"), QStringLiteral("pw"), badEmail, {}},
        {"sign-in, blank in address",
         false,
         QStringLiteral("ann @example.org"),
         QStringLiteral("pw"),
         badEmail,
         {}},
        {"sign-in, short password is the server's business",
         false,
         QStringLiteral("ann@example.org"),
         QStringLiteral("pw"),
         {},
         {}},
        {"sign-up, short password",
         true,
         QStringLiteral("ann@example.org"),
         QStringLiteral("1234567"),
         {},
         shortPassword},
        {"sign-up, both", true, QStringLiteral("ann@"), QStringLiteral("x"), badEmail, shortPassword},
        {"sign-up, too long",
         true,
         QStringLiteral("ann@example.org"),
         QString(257, QLatin1Char('p')),
         {},
         QStringLiteral("Ihr Passwort ist zu lang. Es darf höchstens 256 Zeichen lang sein.")},
        {"sign-up, fine", true, QStringLiteral("ann@example.org"), QStringLiteral("12345678"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        await(store->removeValue(AuthSessionStore::storageKey));
        auto bloc = blocFor(peer.url(QStringLiteral("/auth")));
        // Counted from here because all rows share one peer.
        const qsizetype before = peer.requests().size();
        std::shared_ptr<EmailFormState> form;
        if (c.signUp) {
            auto up = SignUpEmailBloc::create(bloc->loginController());
            up->nameController().add(QStringLiteral("Ann"));
            up->emailController().add(c.email);
            up->passwordController().add(c.password);
            await(up->signUp());
            form = up;
        } else {
            auto in = SignInEmailBloc::create(bloc->loginController());
            in->emailController().add(c.email);
            in->passwordController().add(c.password);
            await(in->signIn());
            form = in;
        }
        const bool acceptable = c.emailProblem.isEmpty() && c.passwordProblem.isEmpty();
        EXPECT_EQ(form->emailProblem().value(), c.emailProblem);
        EXPECT_EQ(form->passwordProblem().value(), c.passwordProblem);
        // A request goes out, and a session results, only when neither field has a problem.
        EXPECT_EQ(peer.requests().size() - before, acceptable ? 1 : 0);
        EXPECT_EQ(bloc->apiController()->currentSession().has_value(), acceptable);
    }
}

TEST_F(LoginFormTest, SignUpSendsNameEmailPassword) {
    ScriptedPeer peer([](const auto&) { return ScriptedAnswer::json(200, "OK", signInJson); });
    auto bloc = blocFor(peer.url(QStringLiteral("/auth")));
    auto form = SignUpEmailBloc::create(bloc->loginController());
    form->nameController().add(QStringLiteral("Ann"));
    form->emailController().add(QStringLiteral("a@b.c"));
    form->passwordController().add(QStringLiteral("longpassword"));
    await(form->signUp());
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].target, "/auth/v1/user/sign-up-email");
    // The body carries name, email and password, in that key order.
    EXPECT_EQ(peer.requests()[0].body, QByteArray(R"({"name":"Ann","email":"a@b.c","password":"longpassword"})"));
    EXPECT_TRUE(bloc->apiController()->currentSession().has_value());
}

TEST_F(LoginFormTest, SignOutEndsTheSessionOnTheServerAndLocallyWhateverItAnswers) {
    // Ended, refused, a server without the route, a server error: signed out in every case.
    for (const int status : {200, 401, 404, 500}) {
        ScriptedPeer peer([status](const orvel::testing::RecordedRequest& request) {
            // The sign-in request gets a real session; every other request, here the sign-out,
            // gets the row's status.
            if (request.path().endsWith(QStringLiteral("/sign-in-email")))
                return ScriptedAnswer::json(200, "OK", signInJson);
            return ScriptedAnswer::json(status, "Status", "{}");
        });
        auto bloc = blocFor(peer.url(QStringLiteral("/auth")));
        ASSERT_TRUE(
            await(bloc->loginController()->signInWithEmail(QStringLiteral("a@b.c"), QStringLiteral("pw")))
                .isSuccessful());
        await(bloc->loginController()->signOut());
        EXPECT_EQ(bloc->apiController()->sessionSubject().value(),
                  std::optional(SelectedValue<AuthSession>()))
            << status;
        EXPECT_FALSE(await(store->getString(AuthSessionStore::storageKey)).has_value()) << status;
        ASSERT_EQ(peer.requests().size(), 2) << status;
        EXPECT_EQ(peer.requests()[1].target, "/auth/v1/user/sign-out");
        // The bearer token is the one from the sign-in answer.
        EXPECT_EQ(peer.requests()[1].header("Authorization"), std::optional<QByteArray>("Bearer tok-1"));
    }
}

TEST(SessionStoreUnavailable, FailedStoreOfNewSessionLeavesUserSignedOut) {
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QStringLiteral("nonexistent"))) {
        GTEST_SKIP() << "needs a session without a credential store";
    }
    auto bloc = OrvelAuthBloc::create(QUrl(QStringLiteral("http://127.0.0.1:9/auth")),
                                      std::make_shared<SecureKeyValueStore>(QStringLiteral("test_unavailable")));
    std::vector<OrvelAuthApiController::SessionValue> seen;
    // Records every published value, so that the order of states can be checked and not just the
    // final one.
    auto sub = bloc->apiController()->sessionSubject().listen([&](const auto& v) { seen.push_back(v); });
    ASSERT_TRUE(orvel::testing::runUntil([&] { return bloc->apiController()->sessionSubject().value().has_value(); },
                                         std::chrono::seconds(20)));
    // Hands a session straight to the sign-in handler; the store write fails because no credential
    // service answers.
    await(bloc->loginController()->internalHandleSignIn(
        AuthSession{QStringLiteral("s"), QStringLiteral("t"), QDateTime::currentDateTimeUtc().addDays(1)}));
    // Lets queued publications reach the listener before the checks run.
    orvel::testing::drainEvents();
    EXPECT_EQ(bloc->apiController()->sessionSubject().value(), std::optional(SelectedValue<AuthSession>()));
    // The last three published values must be: unknown, then the session, then signed out, as the
    // check above shows.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_FALSE(seen[seen.size() - 3].has_value()) << "not yet known while storing";
    EXPECT_TRUE(seen[seen.size() - 2] && seen[seen.size() - 2]->value) << "then the session";
}

namespace {
// Every file under the directory whose bytes contain the needle.
QStringList filesContaining(const QString& root, const QByteArray& needle) {
    QStringList found;
    // Hidden and system files are included, so a token written to a dot file is still found.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Files that cannot be opened are skipped.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) {
            found << file.fileName();
        }
    }
    return found;
}
} // namespace

TEST(SessionStoreUnavailable, EmailSignInSaysWhyItDidNotStickAndLeavesNoCopyOfTheToken) {
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QStringLiteral("nonexistent"))) {
        GTEST_SKIP() << "needs a session without a credential store";
    }
    // A distinctive token, so that any file containing it can only have come from this sign-in.
    const QByteArray token = "tok-7c1e94d2a8b35f60-must-not-be-written";
    QByteArray answer = signInJson;
    // Replaces the answer's token with the distinctive one.
    answer.replace("\"tok-1\"", "\"" + token + "\"");
    ScriptedPeer peer([&](const auto&) { return ScriptedAnswer::json(200, "OK", answer); });
    auto bloc = OrvelAuthBloc::create(peer.url(QStringLiteral("/auth")), std::make_shared<SecureKeyValueStore>(QStringLiteral("test_unavailable")));
    ASSERT_TRUE(orvel::testing::runUntil([&] { return bloc->apiController()->sessionSubject().value().has_value(); },
                                         std::chrono::seconds(20)));
    auto form = SignInEmailBloc::create(bloc->loginController());
    form->emailController().add(QStringLiteral("a@b.c"));
    form->passwordController().add(QStringLiteral("longpassword"));
    await(form->signIn());
    orvel::testing::drainEvents();

    ASSERT_EQ(peer.requests().size(), 1);
    ASSERT_TRUE(form->loginError().value().has_value());
    // The shown error includes the text explaining that the session could not be stored.
    EXPECT_TRUE(loginErrorToString(*form->loginError().value()).contains(OrvelAuthLoginController::sessionNotStoredText));
    EXPECT_FALSE(form->isLoading().value());
    EXPECT_EQ(bloc->apiController()->sessionSubject().value(), std::optional(SelectedValue<AuthSession>()));
    // No plaintext copy: not in the preferences file nor anywhere in the application's own directories.
    QStringList roots{QFileInfo(QSettings().fileName()).absolutePath()};
    // The preferences file's directory and the application's data, config and cache directories
    // are all searched.
    for (const auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation}) {
        roots << QStandardPaths::writableLocation(location);
    }
    for (const QString& root : roots) {
        EXPECT_EQ(filesContaining(root, token), QStringList()) << root.toStdString();
    }
}
