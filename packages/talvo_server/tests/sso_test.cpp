#include "backend_fixture.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_server/sign_in_with_sso.h"
#include "test_http.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;

namespace {
// Stands in for the browser: records the URLs the application asks the system to open.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};
} // namespace

TEST(SignInWithSso, OpensTheStartPageAndPublishesTheCallbackSession) {
    BrowserStandIn browser;
    auto backend = talvo::testing::backendFor(QStringLiteral("http://127.0.0.1:9/base"), std::nullopt);
    ServerConfig config = backend->serverConfig();
    config.ssoProvider = QStringLiteral("idp");
    await(signInWithSSO(backend->authBloc(), config));
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl start = browser.opened.first();
    EXPECT_EQ(start.toString(QUrl::RemoveQuery), QStringLiteral("http://127.0.0.1:9/base/auth/v1/oauth2/sign-in/idp"));
    const QUrl callback(QUrlQuery(start).queryItemValue(QStringLiteral("callbackURL"), QUrl::FullyDecoded));
    const QString state = QUrlQuery(callback).queryItemValue(QStringLiteral("state"));
    EXPECT_FALSE(state.isEmpty());
    EXPECT_EQ(callback.path(), QStringLiteral("/callback/") + state);

    // The server redirects the browser back with the session, keeping the callback's own query.
    QUrl back = callback;
    QUrlQuery query(callback);
    query.addQueryItem(QStringLiteral("session_id"), QStringLiteral("sso-1"));
    query.addQueryItem(QStringLiteral("token"), QStringLiteral("sso-token"));
    query.addQueryItem(QStringLiteral("expires_at"), QStringLiteral("2031-01-01T00:00:00.000Z"));
    back.setQuery(query);
    EXPECT_EQ(await(orvel::testing::fetch(back)).status, 200);
    auto controller = backend->authBloc()->apiController();
    ASSERT_TRUE(orvel::testing::runUntil([&] { return controller->currentSession().has_value(); }, std::chrono::seconds(3)));
    EXPECT_EQ(controller->currentSession()->token, QStringLiteral("sso-token"));
    EXPECT_EQ(controller->currentSession()->id, QStringLiteral("sso-1"));
}

TEST(SignInWithSso, NoProviderFailsWithoutOpeningAnything) {
    BrowserStandIn browser;
    auto backend = talvo::testing::backendFor(QStringLiteral("http://127.0.0.1:9"), std::nullopt);
    EXPECT_THROW(await(signInWithSSO(backend->authBloc(), backend->serverConfig())), orvel::Exception);
    EXPECT_TRUE(browser.opened.isEmpty());
}

#include "sso_test.moc"
