/*
 * Tests the loopback listener that waits for the browser's OAuth2 callback and publishes the
 * session or the error it carries. Listener starts a server, keeps its callback URL and runs a
 * coroutine that stores whatever the server's session() yields. Tests fetch URLs against it and
 * check the page, the status, and what was published and when. Table tests drive
 * CallbackRequest::read, HttpRequestHead::read and constantTimeEquals directly. A raw-socket test
 * checks that pieced, broken and oversized requests each get one answer and a closed connection.
 */
#include "orvel_auth/sso/callback_request.h"
#include "orvel_auth/sso/http_request_head.h"
#include "orvel_auth/sso/oauth2_redirect_server.h"
#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"
#include "test_http.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::await;
using orvel::testing::fetch;

namespace {
// With keepState, the query starts from the callback's own (which holds the state); without it, it
// starts empty and the state is lost. Values are percent-encoded before QUrlQuery sees them, so
// "tok+/=" and "s 1" arrive at the server unchanged.
QUrl withQuery(QUrl callback, const QList<std::pair<QString, QString>>& items, bool keepState = true) {
    QUrlQuery query;
    if (keepState) {
        query = QUrlQuery(callback);
    }
    for (const auto& [k, v] : items) {
        query.addQueryItem(k, QString::fromUtf8(QUrl::toPercentEncoding(v)));
    }
    callback.setQuery(query);
    return callback;
}

// Member order matters. The server is created first, callback then awaits start(), and only the
// constructor body starts watch(), so session() is awaited on a running server. The watcher is
// declared last, so it is destroyed before the server.
struct Listener {
    std::shared_ptr<OAuth2RedirectServer> server = OAuth2RedirectServer::create();
    QUrl callback = await(server->start());
    std::optional<AuthSession> session;
    std::optional<QString> error;
    // Catches any std::exception and keeps its errorText, so a failed callback shows up in error
    // instead of escaping the coroutine.
    QCoro::Task<> watch();
    Listener() { watcher = watch(); }
    QCoro::Task<> watcher;
};

QCoro::Task<> Listener::watch() {
    try {
        session = co_await server->session();
    } catch (const std::exception& e) {
        error = errorText(e);
    }
}
} // namespace

TEST(RedirectServer, CallbackUrlAndRefusals) {
    Listener l;
    EXPECT_EQ(l.callback.host(), QStringLiteral("127.0.0.1"));
    const QString state = QUrlQuery(l.callback).queryItemValue(QStringLiteral("state"));
    // The state appears both as the last path segment and as the query's state item.
    EXPECT_EQ(l.callback.path(), QStringLiteral("/callback/") + state);
    EXPECT_GE(state.size(), 22) << "at least 128 random bits";
    // A temporary second Listener must draw a different state.
    EXPECT_NE(state, QUrlQuery(Listener().callback).queryItemValue(QStringLiteral("state")));

    QUrl other = l.callback;
    other.setPath(QStringLiteral("/favicon.ico"));
    // The listener's port and path without its state, as a forger who does not know it would try.
    QUrl bare = l.callback;
    bare.setPath(QStringLiteral("/callback"));
    // First the state is replaced by "guessed", then the session items are added keeping that
    // wrong state.
    QUrl foreign = withQuery(bare, {{QStringLiteral("state"), QStringLiteral("guessed")}}, false);
    foreign = withQuery(foreign, {{QStringLiteral("session_id"), QStringLiteral("s")}, {QStringLiteral("token"), QStringLiteral("t")},
                                  {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")}});
    const QUrl noState = withQuery(bare,
                                   {{QStringLiteral("session_id"), QStringLiteral("s")},
                                    {QStringLiteral("token"), QStringLiteral("t")},
                                    {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")}},
                                   false);
    // This keeps the real state but lacks session_id, which gives the "Missing code or state"
    // refusal.
    const QUrl partial = withQuery(l.callback, {{QStringLiteral("token"), QStringLiteral("t")},
                                                {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")}});
    struct Case {
        const char* name;
        QUrl url;
        int status;
        QByteArray body;
    };
    for (const auto& c : std::vector<Case>{{"other path", other, 404, "Not Found"},
                                          {"foreign state", foreign, 400, "Invalid state"},
                                          {"no state", noState, 400, "Invalid state"},
                                          {"missing session_id", partial, 400, "Missing code or state"}}) {
        SCOPED_TRACE(c.name);
        const auto page = await(fetch(c.url));
        EXPECT_EQ(page.status, c.status);
        EXPECT_EQ(page.body, c.body);
        // Refusals are plain answers with no Content-Type header.
        EXPECT_TRUE(page.contentType.isEmpty());
    }
    // A predicate that is always false just runs the event loop for 700 ms. That is longer than
    // the publish delay seen in the next test, so the checks below cannot pass merely because a
    // publish has not happened yet.
    orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(700));
    EXPECT_TRUE(l.server->isRunning());
    EXPECT_FALSE(l.session || l.error);

    // Refusals do not stop the server, so a second start fails with the message checked below.
    try {
        await(l.server->start());
        ADD_FAILURE() << "started twice";
    } catch (const std::exception& e) {
        EXPECT_EQ(errorText(e), QStringLiteral("Exception: Server already running"));
    }
}

// A complete callback gets an HTML success page first, and the session is published only after a
// delay. The server then stops, and a later fetch gets status 0, meaning no answer.
TEST(RedirectServer, CompleteCallbackPublishesAfterThePage) {
    Listener l;
    const QUrl url = withQuery(l.callback, {{QStringLiteral("session_id"), QStringLiteral("s 1")},
                                            {QStringLiteral("token"), QStringLiteral("tok+/=")},
                                            {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00.000Z")}});
    const auto page = await(fetch(url));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, QByteArray("text/html; charset=utf-8"));
    EXPECT_TRUE(page.body.contains("<h2>Login successful</h2>"));
    EXPECT_TRUE(page.body.contains("window.close();"));
    EXPECT_FALSE(l.session) << "the session follows about half a second later";
    ASSERT_TRUE(orvel::testing::runUntil([&] { return l.session.has_value(); }, std::chrono::seconds(3)));
    EXPECT_EQ(*l.session, (AuthSession{QStringLiteral("s 1"), QStringLiteral("tok+/="), QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)}));
    EXPECT_FALSE(l.server->isRunning());
    // Lets the server's close finish before probing the port again.
    orvel::testing::drainEvents();
    EXPECT_EQ(await(fetch(url)).status, 0) << "nobody listens any more";
}

// The page escapes <, >, ' and & in the error text, while the published error keeps the raw text.
TEST(RedirectServer, ErrorCallbackShowsEscapedText) {
    Listener l;
    const auto page = await(fetch(withQuery(l.callback, {{QStringLiteral("error"), QStringLiteral("<script>alert('x')</script> & co")}})));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, QByteArray("<h2>Login failed</h2><p>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; co</p>"));
    ASSERT_TRUE(orvel::testing::runUntil([&] { return l.error.has_value(); }));
    EXPECT_EQ(*l.error, QStringLiteral("Exception: OAuth2 error: <script>alert('x')</script> & co"));
    EXPECT_FALSE(l.server->isRunning());
}

// An expiry that cannot be read still gets a 200 page but publishes nothing, so the server keeps
// waiting until stop() is called.
TEST(RedirectServer, UnparsableExpiryKeepsWaiting) {
    Listener l;
    const auto page = await(fetch(withQuery(l.callback, {{QStringLiteral("session_id"), QStringLiteral("s")},
                                                         {QStringLiteral("token"), QStringLiteral("t")},
                                                         {QStringLiteral("expires_at"), QStringLiteral("next tuesday")}})));
    EXPECT_EQ(page.status, 200);
    orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_TRUE(l.server->isRunning());
    EXPECT_FALSE(l.session || l.error);
    await(l.server->stop());
    EXPECT_FALSE(l.server->isRunning());
}

// Different lengths compare unequal, and two empty strings compare equal.
TEST(RedirectServer, ConstantTimeEquals) {
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(constantTimeEquals("", "a"));
    EXPECT_TRUE(constantTimeEquals("", ""));
}

// The state is compared after percent-decoding, and the name "state" must match exactly. A
// fragment does not count, and a repeated state whose first value is wrong is refused. A state in
// the single path segment after /callback is enough on its own. The session is accepted if the
// path state or the query state matches. Any other path shape is notFound, and a missing
// expires_at is incomplete.
TEST(RedirectServer, OnlyTheListenersOwnStateIsAccepted) {
    using Kind = CallbackRequest::Kind;
    const QString state = QStringLiteral("st-1");
    struct Case {
        const char* target;
        Kind kind;
    };
    const std::vector<Case> cases{
        {"/callback?state=st-1&session_id=s&token=t&expires_at=x", Kind::session},
        {"/callback?state=st%2D1&error=denied", Kind::failure},
        {"/callback?state=st-2&state=st-1&session_id=s&token=t&expires_at=x", Kind::wrongState},
        {"/callback?STATE=st-1&session_id=s&token=t&expires_at=x", Kind::wrongState},
        {"/callback?session_id=s&token=t&expires_at=x#state=st-1", Kind::wrongState},
        {"/callback?state=st-1x&error=denied", Kind::wrongState},
        {"/callback?state=st-1&session_id=s&token=t", Kind::incomplete},
        // The state in the path, for servers that rebuild the query; either place suffices.
        {"/callback/st-1?session_id=s&token=t&expires_at=x", Kind::session},
        {"/callback/st%2D1?error=denied", Kind::failure},
        {"/callback/st-2?state=st-1&session_id=s&token=t&expires_at=x", Kind::session},
        {"/callback/st-1?state=st-2&session_id=s&token=t&expires_at=x", Kind::session},
        {"/callback/st-2?session_id=s&token=t&expires_at=x", Kind::wrongState},
        {"/callback/st-1x?error=denied", Kind::wrongState},
        {"/callback/st-1/x?error=denied", Kind::notFound},
        {"/callback/?state=st-1&error=denied", Kind::notFound},
        {"/other?state=st-1&error=denied", Kind::notFound},
    };
    for (const auto& c : cases) {
        const QUrl url(QStringLiteral("http://127.0.0.1:1234") + QLatin1String(c.target));
        EXPECT_EQ(CallbackRequest::read(url, state).kind, c.kind) << c.target;
    }
    // Before a listener has a state of its own, nothing is accepted.
    EXPECT_EQ(CallbackRequest::read(QUrl(QStringLiteral("http://127.0.0.1:1/callback?state=&error=x")), QString()).kind,
              Kind::wrongState);
}

// A head is complete only at the blank line, and anything after it is ignored. The target must be
// a path, and the request line needs a version. Once the received bytes exceed maxSize the head is
// tooLarge, even when no terminator has arrived yet.
TEST(RedirectServer, RequestHeadsAreReadAsTheyArrive) {
    using State = HttpRequestHead::State;
    struct Case {
        const char* name;
        QByteArray received;
        State state;
        QByteArray target;
    };
    const std::vector<Case> cases{
        {"whole", "GET /callback?state=a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", State::complete,
         "/callback?state=a"},
        {"a body after the head is left alone", "POST /x HTTP/1.0\r\n\r\nbody", State::complete, "/x"},
        {"request line only so far", "GET /callback?state=a HTTP/1.1\r\n", State::incomplete, ""},
        {"nothing yet", "", State::incomplete, ""},
        {"absolute target", "GET http://evil.example/callback HTTP/1.1\r\n\r\n", State::malformed, ""},
        {"no version", "GET /callback\r\n\r\n", State::malformed, ""},
        {"not HTTP", "HELLO\r\n\r\n", State::malformed, ""},
        {"endless head", "GET / HTTP/1.1\r\nX: " + QByteArray(HttpRequestHead::maxSize, 'a'), State::tooLarge,
         ""},
        {"oversized head", "GET / HTTP/1.1\r\nX: " + QByteArray(HttpRequestHead::maxSize, 'a') + "\r\n\r\n",
         State::tooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpRequestHead head = HttpRequestHead::read(c.received);
        EXPECT_EQ(head.state, c.state);
        EXPECT_EQ(head.target, c.target);
    }
}

// Raw connections: a request in pieces is read whole, a broken or oversized one is refused and closed.
TEST(RedirectServer, RawConnectionsGetOneAnswerEach) {
    Listener l;
    // Only path and query are kept, so the raw request line uses a path target as the head reader
    // requires.
    const QByteArray target = l.callback.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    struct Case {
        const char* name;
        QList<QByteArray> pieces;
        QByteArray statusLine;
    };
    // The pieced request is split inside the target and inside a header, so the server must join
    // several reads before parsing.
    const std::vector<Case> cases{
        {"garbage", {"\x16\x03\x01 hello\r\n\r\n"}, "HTTP/1.1 400 Bad Request"},
        {"oversized head",
         {"GET / HTTP/1.1\r\nX: " + QByteArray(HttpRequestHead::maxSize + 10, 'a')},
         "HTTP/1.1 431 Request Header Fields Too Large"},
        // Last: the listener closes after the callback.
        {"request in three pieces",
         {"GET " + target, "&error=denied HTTP/1.1\r\nHost: 127", ".0.0.1\r\n\r\n"},
         "HTTP/1.1 200 OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(l.callback.port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        for (const QByteArray& piece : c.pieces) {
            socket.write(piece);
            socket.flush();
            // Running the loop for 50 ms between writes gives the listener a chance to read each
            // piece before the next one is sent.
            orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(50));
        }
        QByteArray answer;
        // Bytes are collected until the server closes the connection, and one more readAll
        // afterwards picks up anything left over.
        orvel::testing::runUntil(
            [&] {
                answer += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            std::chrono::seconds(5));
        answer += socket.readAll();
        // Only the status line up to the first CRLF is compared; the rest of the answer is printed
        // on failure.
        EXPECT_EQ(answer.left(answer.indexOf("\r\n")), c.statusLine) << answer.left(200).toStdString();
        EXPECT_TRUE(answer.contains("Connection: close\r\n"));
        EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState)
            << "the listener closes after its answer";
    }
    // The pieced-together error callback was taken as the listener's own.
    ASSERT_TRUE(orvel::testing::runUntil([&] { return l.error.has_value(); }));
    EXPECT_EQ(*l.error, QStringLiteral("Exception: OAuth2 error: denied"));
}
