// Real flows against the local server that scripts/test starts (TALVO_LOCAL_SERVER_URL).
#include "backend_fixture.h"
#include "orvel_auth/login/email_form_bloc.h"
#include "talvo_server/sign_in_with_sso.h"
#include "talvo_server/user_bloc.h"
#include "talvo_server_testing/local_server_process.h"
#include "test_http.h"

#include <QCoroNetworkReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;

namespace {
// Empty when unset; SetUp skips every fixture test in that case.
QString serverUrl() { return qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"); }

// Id128 yields 32 hex digits with no braces or dashes, and the first 12 are kept. Each call gives
// a new address, so repeated runs against the same server never sign up the same account twice.
QString freshEmail() { return QStringLiteral("user-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)); }

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (serverUrl().isEmpty()) {
            GTEST_SKIP() << "TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)";
        }
        store = std::make_shared<talvo::testing::MemoryStore>();
        auth = orvel::OrvelAuthBloc::create(QUrl(serverUrl() + QStringLiteral("/auth")), store);
        // Waits until the auth bloc's session subject holds a value before the backend is built on
        // top of it.
        ASSERT_TRUE(orvel::testing::runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
        backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(serverUrl())));
    }
    void signUp(const QString& email, const QString& password) {
        const auto result = await(auth->loginController()->signUpWithEmail(email, QStringLiteral("Erika"), password));
        // ASSERT inside a helper returns only from this helper; the test keeps running after a
        // failed sign-up.
        ASSERT_TRUE(result.isSuccessful()) << orvel::loginErrorToString(*result.error).toStdString();
    }
    std::shared_ptr<talvo::testing::MemoryStore> store;
    std::shared_ptr<orvel::OrvelAuthBloc> auth;
    std::shared_ptr<TalvoBackendBloc> backend;
};

QByteArray spokenFlac(const QString& phrase) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("p.wav"));
    const QString raw = dir.filePath(QStringLiteral("p.raw"));
    const QString flac = dir.filePath(QStringLiteral("p.flac"));
    // Each tool must exit with code 0; the first one that fails ends the chain.
    const auto run = [](const QString& program, const QStringList& args) { return QProcess::execute(program, args) == 0; };
    // flite speaks the phrase to WAV, sox turns it into raw 16 kHz mono 16-bit signed samples
    // padded with 0.3 s of silence at each end, and flac encodes those raw samples.
    if (!run(QStringLiteral("flite"), {QStringLiteral("-voice"), QStringLiteral("kal16"), QStringLiteral("-t"), phrase, QStringLiteral("-o"), wav}) ||
        !run(QStringLiteral("sox"), {QStringLiteral("-D"), wav, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                                     QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                                     QStringLiteral("-t"), QStringLiteral("raw"), raw, QStringLiteral("pad"), QStringLiteral("0.3"),
                                     QStringLiteral("0.3")}) ||
        !run(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("--force-raw-format"), QStringLiteral("--endian=little"),
                                      QStringLiteral("--sign=signed"), QStringLiteral("--channels=1"), QStringLiteral("--bps=16"),
                                      QStringLiteral("--sample-rate=16000"), QStringLiteral("-o"), flac, raw})) {
        // An empty result tells callers that one of the tools is missing or failed.
        return {};
    }
    QFile file(flac);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

TEST_F(LocalServerTest, SignUpSignInWrongPasswordAndSignOut) {
    const QString email = freshEmail();
    signUp(email, QStringLiteral("correct horse 1"));
    EXPECT_TRUE(auth->apiController()->currentSession().has_value());
    await(auth->loginController()->signOut());

    auto form = orvel::SignInEmailBloc::create(auth->loginController());
    form->emailController().add(email);
    form->passwordController().add(QStringLiteral("wrong password"));
    await(form->signIn());
    // A set login error is the expected result for the wrong password.
    ASSERT_TRUE(form->loginError().value());
    EXPECT_EQ(orvel::loginErrorToString(*form->loginError().value()),
              QStringLiteral("Ihre E-Mail-Adresse oder Ihr Passwort ist ungültig."));

    form->passwordController().add(QStringLiteral("correct horse 1"));
    await(form->signIn());
    EXPECT_FALSE(form->loginError().value());
    EXPECT_TRUE(auth->apiController()->currentSession().has_value());
    // A successful sign-in must also persist the session under the session store's key in the
    // in-memory store.
    EXPECT_TRUE(store->values.contains(orvel::AuthSessionStore::storageKey));

    const auto shortPassword = await(auth->loginController()->signUpWithEmail(freshEmail(), QStringLiteral("N"), QStringLiteral("short")));
    // A five-character password is rejected as too short.
    EXPECT_EQ(shortPassword.error, std::optional<orvel::LoginError>(orvel::PasswordTooShortLoginError{}));
}

TEST_F(LocalServerTest, ExpiredSessionIsRefreshedKeepingTheToken) {
    signUp(freshEmail(), QStringLiteral("correct horse 2"));
    orvel::AuthSession session = *auth->apiController()->currentSession();
    const QString token = session.token;
    // Backdating the expiry by ten seconds makes the session expired locally, so the next API call
    // has to renew it. The checks below expect the renewal to keep the same token and yield a
    // session that is no longer expired.
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-10);
    await(auth->apiController()->setSession(session));
    const auto user = await(backend->client()->authV1UserGetUserGet());
    EXPECT_TRUE(user.isSuccessful);
    const auto renewed = auth->apiController()->currentSession();
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->token, token);
    EXPECT_FALSE(renewed->isExpired());
}

TEST_F(LocalServerTest, UserDataSettingsAndFeedback) {
    const QString email = freshEmail();
    signUp(email, QStringLiteral("correct horse 3"));
    auto bloc = UserBloc::create(backend);
    ASSERT_TRUE(orvel::testing::runUntil([&] { return bloc->settings().value().has_value(); }));
    EXPECT_EQ(bloc->user().value()->email, email);
    const bool before = bloc->settings().value()->useRecordingsForTraining;
    // Flipping the current value rather than writing a fixed one proves the write took effect,
    // whatever the account's default is.
    await(backend->client()->userV1UpdateUserSettingsPost({!before}));
    await(bloc->refreshData());
    EXPECT_EQ(bloc->settings().value()->useRecordingsForTraining, !before);

    // The non-ASCII character checks that the text survives the round trip unchanged.
    const auto feedback = await(backend->client()->mainV1SubmitFeedbackPost({QStringLiteral("bug"), 4, QStringLiteral("Geht nicht ü")}));
    ASSERT_TRUE(feedback.body);
    EXPECT_TRUE(feedback.body->success);
    EXPECT_EQ(feedback.body->feedback.rating, 4.0);
    EXPECT_EQ(feedback.body->feedback.feedback, QStringLiteral("Geht nicht ü"));

    await(auth->loginController()->signOut());
    const auto refused = await(backend->client()->userV1GetUserSettingsGet());
    // Once signed out, the settings request is refused and no body is parsed.
    EXPECT_FALSE(refused.isSuccessful);
    EXPECT_FALSE(refused.body);
}

TEST_F(LocalServerTest, SpokenPhraseIsTranscribedAndSubmittedForTraining) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the take is spoken by Linux tools (flite, sox, flac), which Wine starts without waiting "
                    "for them: runs in the Linux suite";
#endif
    signUp(freshEmail(), QStringLiteral("correct horse 4"));
    // Recordings go to training only with the user's consent.
    await(backend->client()->userV1UpdateUserSettingsPost({true}));
    // The expected transcript is this exact phrase, in lower case and without punctuation.
    const QByteArray audio = spokenFlac(QStringLiteral("we will meet at the office tomorrow"));
    ASSERT_FALSE(audio.isEmpty()) << "flite, sox and flac must be installed";
    const auto result = await(backend->manualGateway().createTranscript(
        {QStringLiteral("audio/flac"), QStringLiteral("flac"), audio, false, std::nullopt}));
    EXPECT_EQ(result.model, QStringLiteral("pocketsphinx-en-us"));
    EXPECT_EQ(result.generatedText, QStringLiteral("we will meet at the office tomorrow"));

    // The corrected text differs from the generated text only in capitalisation and final
    // punctuation.
    const auto training = await(backend->manualGateway().submitForTraining(
        {result.model, result.generatedText, QStringLiteral("We will meet at the office tomorrow."), QDateTime::currentDateTime(), audio,
         QStringLiteral("flac"), QStringLiteral("audio/flac")}));
    EXPECT_FALSE(training.trainingId.isEmpty());

    await(auth->loginController()->signOut());
    // Without a session, createTranscript is expected to throw; only the prefix of the error text
    // is checked.
    try {
        await(backend->manualGateway().createTranscript({QStringLiteral("audio/flac"), QStringLiteral("flac"), audio, false, std::nullopt}));
        ADD_FAILURE() << "transcribed without a session";
    } catch (const std::exception& e) {
        EXPECT_TRUE(orvel::errorText(e).startsWith(QStringLiteral("Exception: Failed to create transcript: ")));
    }
}

namespace {
class Browser : public QObject {
    Q_OBJECT
public:
    // Registering a handler for the http scheme sends URLs opened through QDesktopServices to
    // open(), which records them instead of starting a browser. The destructor unregisters the
    // handler so it does not outlive the object.
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Submits the sign-on form as a user would and returns where the server sends the browser.
QCoro::Task<QUrl> submitSignOnForm(QUrl startPage, QString callback, QString email, QString password) {
    QNetworkAccessManager manager;
    // The form is accepted only with the token of the page the server showed.
    std::unique_ptr<QNetworkReply> page(manager.get(QNetworkRequest(startPage)));
    // A negative timeout waits until the reply finishes, however long that takes.
    co_await qCoro(page.get()).waitForFinished(std::chrono::milliseconds(-1));
    static const QRegularExpression tokenField(QStringLiteral("name=\"form_token\" value=\"([^\"]*)\""));
    // If the page has no token field, captured(1) is empty and the form is posted without a usable
    // token.
    const QString formToken = tokenField.match(QString::fromUtf8(page->readAll())).captured(1);
    QNetworkRequest request(startPage);
    // Manual redirects keep the 3xx response, so its Location header can be read instead of being
    // followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QUrlQuery form;
    // Each value is percent-encoded first, so characters such as the spaces in "correct horse 5",
    // or any "&" and "=", cannot split the form body.
    form.addQueryItem(QStringLiteral("callbackURL"), QString::fromLatin1(QUrl::toPercentEncoding(callback)));
    form.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
    form.addQueryItem(QStringLiteral("password"), QString::fromLatin1(QUrl::toPercentEncoding(password)));
    form.addQueryItem(QStringLiteral("action"), QStringLiteral("sign-in"));
    form.addQueryItem(QStringLiteral("form_token"), formToken);
    std::unique_ptr<QNetworkReply> reply(manager.post(request, form.toString(QUrl::FullyEncoded).toLatin1()));
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    // If the server does not redirect, Location is empty and the caller's path check fails.
    co_return QUrl(QString::fromLatin1(reply->rawHeader("Location")));
}

// Signs a fresh account in through the server's sign-on page, as the user's browser would. Some servers
// append the session to the callback's own query, others rebuild the query and drop its "state".
void expectSingleSignOn(const QString& server, bool serverRebuildsTheQuery) {
    auto store = std::make_shared<talvo::testing::MemoryStore>();
    auto auth = orvel::OrvelAuthBloc::create(QUrl(server + QStringLiteral("/auth")), store);
    ASSERT_TRUE(orvel::testing::runUntil(
        [&] { return auth->apiController()->sessionSubject().value().has_value(); }));
    auto backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(server)));
    const QString email = freshEmail();
    ASSERT_TRUE(await(auth->loginController()->signUpWithEmail(email, QStringLiteral("Erika"),
                                                               QStringLiteral("correct horse 5")))
                    .isSuccessful());
    await(auth->loginController()->signOut());

    Browser browser;
    ServerConfig config = backend->serverConfig();
    config.ssoProvider = QStringLiteral("zrb");
    // signInWithSSO opens the provider's start page through QDesktopServices, so the Browser
    // captures it; exactly one opened URL is expected.
    await(signInWithSSO(auth, config));
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl start = browser.opened.first();
    EXPECT_EQ(await(orvel::testing::fetch(start)).status, 200);
    // callbackURL points to the local listener that receives the sign-on result.
    const QString callback = QUrlQuery(start).queryItemValue(QStringLiteral("callbackURL"), QUrl::FullyDecoded);

    // A forged callback to the same listener, without the state, is refused.
    QUrl forged(callback);
    forged.setPath(QStringLiteral("/callback"));
    forged.setQuery(QStringLiteral("session_id=x&token=attacker&expires_at=2031-01-01T00:00:00Z"));
    // This request has the real callback's host and port but no state, and the listener answers
    // 400. A later check confirms that its token never became the session.
    EXPECT_EQ(await(orvel::testing::fetch(forged)).status, 400);

    const QUrl redirect = await(submitSignOnForm(start, callback, email, QStringLiteral("correct horse 5")));
    // The genuine callback path continues past "/callback/", unlike the rejected "/callback"
    // request.
    ASSERT_TRUE(redirect.path().startsWith(QStringLiteral("/callback/")))
        << redirect.toString().toStdString();
    // "state" survives only when the server keeps the callback's query as it was.
    EXPECT_EQ(QUrlQuery(redirect).hasQueryItem(QStringLiteral("state")), !serverRebuildsTheQuery);
    EXPECT_EQ(await(orvel::testing::fetch(redirect)).status, 200);
    // Fetching the callback is followed by up to three seconds for it to turn into a session.
    ASSERT_TRUE(orvel::testing::runUntil([&] { return auth->apiController()->currentSession().has_value(); }, std::chrono::seconds(3)));
    EXPECT_NE(auth->apiController()->currentSession()->token, QStringLiteral("attacker"));
    const auto user = await(backend->client()->authV1UserGetUserGet());
    ASSERT_TRUE(user.body);
    EXPECT_EQ(user.body->user.email, email);
}
} // namespace

TEST(SingleSignOn, SignsInWhetherTheServerKeepsOrRebuildsTheCallbackQuery) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "starts a local server process of its own: runs in the Linux suite";
#endif
    const QString program = qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN");
    if (serverUrl().isEmpty() || program.isEmpty()) {
        GTEST_SKIP()
            << "TALVO_LOCAL_SERVER_URL or TALVO_LOCAL_SERVER_BIN is not set (scripts/test sets both)";
    }
    {
        SCOPED_TRACE("the server keeps the callback's query");
        expectSingleSignOn(serverUrl(), false);
    }
    // The first pass uses the server started by scripts/test; this second instance is started with
    // the flag that makes it rebuild the callback query.
    talvo::testing::LocalServerProcess rebuilding(program, {}, {QStringLiteral("--rebuild-callback-query")});
    ASSERT_TRUE(rebuilding.start()) << rebuilding.output().toStdString();
    {
        SCOPED_TRACE("the server rebuilds the callback's query");
        expectSingleSignOn(rebuilding.url(), true);
    }
}

#include "local_server_test.moc"


// The server dies while a take is on its way: the upload fails with an error instead of hanging, the
// take stays where it was, and once the server is back the next upload of the same session works.
TEST(ServerKilledMidUpload, TheUploadFailsTheTakeStaysAndTheNextUploadWorks) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "kills a local server process of its own: runs in the Linux suite";
#endif
    if (qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN").isEmpty()) {
        GTEST_SKIP() << "TALVO_LOCAL_SERVER_BIN is not set";
    }
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("server-data"));
    auto store = std::make_shared<talvo::testing::MemoryStore>();
    std::optional<orvel::AuthSession> session;
    {
        // Both server instances share this data directory, so the account created here still
        // exists after the restart.
        talvo::testing::LocalServerProcess first(qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN"), data);
        ASSERT_TRUE(first.start()) << first.output().toStdString();
        auto auth = orvel::OrvelAuthBloc::create(QUrl(first.url() + QStringLiteral("/auth")), store);
        ASSERT_TRUE(orvel::testing::runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
        ASSERT_TRUE(await(auth->loginController()->signUpWithEmail(freshEmail(), QStringLiteral("Erika"), QStringLiteral("correct horse 9")))
                        .isSuccessful());
        session = auth->apiController()->currentSession();
        auto backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(first.url())));

        // A take as the recorder leaves it on disk; large enough that the server is still reading it.
        const QString takePath = dir.filePath(QStringLiteral("take.flac"));
        // "fLaC" followed by 48 MiB of filler is enough data that the server is still reading it
        // when it is killed.
        QByteArray take("fLaC");
        take.append(QByteArray(48 * 1024 * 1024, '\x5a'));
        {
            QFile file(takePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(take);
        }
        const qint64 before = first.bytesRead();
        // The task is created but not awaited here, so the upload keeps running while runUntil
        // spins the event loop.
        auto upload = backend->manualGateway().createTranscript({QStringLiteral("audio/flac"), QStringLiteral("flac"), take, false, std::nullopt});
        // Waiting until the server has read more than 4 MiB past its earlier count proves the
        // upload is in flight before the kill.
        ASSERT_TRUE(orvel::testing::runUntil([&] { return first.bytesRead() > before + 4 * 1024 * 1024; }, std::chrono::seconds(60)))
            << "the server never started reading the upload";
        first.kill();
        try {
            // Awaiting after the kill must end in an exception rather than a hang or a success.
            await(std::move(upload));
            ADD_FAILURE() << "an upload to a killed server succeeded";
        } catch (const std::exception& e) {
            EXPECT_FALSE(orvel::errorText(e).isEmpty());
        }
        QFile file(takePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The failed upload must leave the take on disk byte-for-byte unchanged.
        EXPECT_TRUE(file.readAll() == take) << "the take on disk is untouched";
    }

    talvo::testing::LocalServerProcess second(qEnvironmentVariable("TALVO_LOCAL_SERVER_BIN"), data);
    ASSERT_TRUE(second.start()) << second.output().toStdString();
    // Reusing the same store lets the new auth bloc load the session saved before the kill.
    auto auth = orvel::OrvelAuthBloc::create(QUrl(second.url() + QStringLiteral("/auth")), store);
    ASSERT_TRUE(orvel::testing::runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
    ASSERT_TRUE(session);
    // The restored session must equal the one captured right after sign-up.
    EXPECT_EQ(auth->apiController()->currentSession(), session) << "the session outlived the failed upload";
    auto backend = await(TalvoBackendBloc::create(auth, ServerConfig::custom(second.url())));
    const QByteArray audio = spokenFlac(QStringLiteral("please send the report"));
    ASSERT_FALSE(audio.isEmpty());
    const auto result = await(backend->manualGateway().createTranscript({QStringLiteral("audio/flac"), QStringLiteral("flac"), audio, false, std::nullopt}));
    // A normal transcription on the restarted server shows the same session works again.
    EXPECT_EQ(result.generatedText, QStringLiteral("please send the report"));
}
