/*
 * Drives UpdateClient and the auto-updater's start-up against a real HTTP server on loopback.
 * FeedServer answers the feed path with whatever body and status a test sets and counts requests,
 * RecordingPresenter turns each thing the user would see into a string, and the fixture builds
 * clients aimed at that server. Checks are coroutines run to completion with await, and failures
 * of background and menu checks are observed only through captured stdout.
 */
#include "orvel_testing/event_loop.h"
#include "talvo_updater/auto_updater.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

// Builds a one-item feed whose version sits in the enclosure's up:version attribute;
// feedWith("1.3.0") offers 1.3.0.
QByteArray feedWith(const char* version) {
    return QByteArray(R"(<?xml version="1.0"?><rss version="2.0" xmlns:up="urn:example:appcast"><channel><item>)"
                      R"(<title>Talvo</title><link>https://updates.example.test/releases</link>)"
                      R"(<up:releaseNotesLink>https://updates.example.test/notes.html</up:releaseNotesLink>)"
                      R"(<enclosure url="https://updates.example.test/talvo.msix" up:version=")") +
           version + R"("/></item></channel></rss>)";
}

// Records what the user would have seen.
class RecordingPresenter : public UpdatePresenter {
public:
    void showUpToDate(const QString& current) override { shown << QStringLiteral("up to date ") + current; }
    void showUpdateAvailable(const AppcastItem& item, const QString& current) override {
        // Recorded as e.g. "update 1.3.0 over 1.2.0", which the tests compare verbatim.
        shown << QStringLiteral("update ") + item.version + QStringLiteral(" over ") + current;
    }
    // Calls are recorded in order; tests clear the list between cases.
    QStringList shown;
};

// The update server on loopback, on a free port.
class FeedServer {
public:
    FeedServer() {
        // The handler reads body and status on every request, so a test can change them between
        // checks without restarting the server.
        server.route(kAppcastPath, [this] {
            ++requests;
            return QHttpServerResponse("application/rss+xml", body, status);
        });
        // Port 0 lets the system choose a free port; the one actually bound is kept for url().
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    QHttpServer server;
    QByteArray body;
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;
    // Lets tests prove that a check did, or did not, reach the server.
    int requests = 0;
    quint16 port = 0;
};

// A port on loopback that nothing listens on.
quint16 closedPort() {
    // The probe binds a free port and closes when it goes out of scope at return, so that port has
    // no listener afterwards and connections to it are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class UpdateClientTest : public ::testing::Test {
protected:
    // Each call makes a new client for the given running version, pointed at the test server's
    // feed path, so no state carries over between checks.
    std::shared_ptr<UpdateClient> client(const QString& current = QStringLiteral("1.2.0")) {
        auto c = UpdateClient::create(current, presenter);
        c->setFeedUrl(server.url() + kAppcastPath);
        return c;
    }
    // Initialisation failures are only logged, so the log on stdout is the only place a test can
    // see them.
    QString initAndCaptureLog(const QString& base) {
        ::testing::internal::CaptureStdout();
        await(initAutoUpdater(AutoUpdaterConfig{base, QStringLiteral("1.2.0"), presenter}));
        return QString::fromStdString(::testing::internal::GetCapturedStdout());
    }
    // The method name is the one the menu channel receives; the default is the one that triggers a
    // check.
    QString manualAndCaptureLog(const QString& method = QStringLiteral("checkForUpdates")) {
        ::testing::internal::CaptureStdout();
        await(handleAutoUpdaterMenuCall(method));
        return QString::fromStdString(::testing::internal::GetCapturedStdout());
    }

    FeedServer server;
    // Shared with every client and with the auto-updater, so all checks report into the same list.
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
};

} // namespace

TEST_F(UpdateClientTest, ComparesTheFeedWithTheRunningVersion) {
    const struct {
        const char* offered;
        bool inBackground;
        QStringList shown;
    } cases[] = {
        {"1.3.0", true, {QStringLiteral("update 1.3.0 over 1.2.0")}},
        {"1.3.0", false, {QStringLiteral("update 1.3.0 over 1.2.0")}},
        {"1.2.0", true, {}},
        {"1.2.0", false, {QStringLiteral("up to date 1.2.0")}},
        {"1.1.9", true, {}},
        {"1.1.9", false, {QStringLiteral("up to date 1.2.0")}},
    };
    // A newer offered version is shown in both modes; an equal or older one shows "up to date"
    // only in the foreground, and background checks stay silent.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + (c.inBackground ? " background" : " foreground"));
        presenter->shown.clear();
        server.body = feedWith(c.offered);
        await(client()->checkForUpdates(c.inBackground));
        EXPECT_EQ(presenter->shown, c.shown);
    }
}

TEST_F(UpdateClientTest, MalformedOrMissingFeedsFailTheCheckAndShowNothing) {
    server.body = "<rss><channel><item><title>cut";
    // A parse failure escapes the check as AppcastFormatError.
    EXPECT_THROW(await(client()->checkForUpdates(false)), AppcastFormatError);
    server.body = feedWith("9.0.0");
    server.status = QHttpServerResponse::StatusCode::NotFound;
    // The body is valid here, so the 404 status alone fails the check, and neither failure reaches
    // the presenter.
    EXPECT_THROW(await(client()->checkForUpdates(false)), UpdateCheckError);
    EXPECT_TRUE(presenter->shown.isEmpty());
}

TEST_F(UpdateClientTest, InitChecksQuietlyOnceAndSchedulesHourlyChecks) {
    server.body = feedWith("2.0.0");
    const QString log = initAndCaptureLog(server.url());
    // Start-up makes exactly one check, and a newer version found then is shown.
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(presenter->shown, QStringList{QStringLiteral("update 2.0.0 over 1.2.0")});
    // The feed address is the given base followed by a fixed path.
    EXPECT_EQ(autoUpdater()->feedUrl(),
              server.url() + QStringLiteral("/releases/appcast/appcast-windows-msix.xml"));
    // 3600 is what the test name calls hourly.
    EXPECT_EQ(autoUpdater()->scheduledCheckInterval(), 3600);
    EXPECT_THAT(log.toStdString(), ::testing::Not(::testing::HasSubstr("failed")));
}

TEST_F(UpdateClientTest, UnreachableOrMalformedFeedsOnlyLog) {
    // A refused connection only produces the logged line; the await still returns normally.
    const QString unreachable = initAndCaptureLog(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    EXPECT_THAT(unreachable.toStdString(),
                ::testing::StartsWith("AutoUpdater initialization failed: Could not read the update feed: "));
    // The hourly checks still run after a start without network.
    EXPECT_EQ(autoUpdater()->scheduledCheckInterval(), 3600);

    // An empty base leaves only the path as the feed address, which is refused; the whole log line
    // is compared, including the quotes and the newline.
    EXPECT_EQ(initAndCaptureLog(QString()).toStdString(),
              "AutoUpdater initialization failed: No usable update feed address: "
              "\"/releases/appcast/appcast-windows-msix.xml\"\n");

    server.body = "definitely not a feed";
    // This start-up's log is not checked; only the manual check after it is.
    initAndCaptureLog(server.url());
    EXPECT_THAT(manualAndCaptureLog().toStdString(),
                ::testing::StartsWith("Manual update check failed: Invalid update feed"));
    // Failed checks never reached the presenter, neither at start-up nor from the menu.
    EXPECT_TRUE(presenter->shown.isEmpty());
}

TEST_F(UpdateClientTest, MenuChannelChecksInTheForegroundAndIgnoresOtherMethods) {
    server.body = feedWith("1.2.0");
    initAndCaptureLog(server.url());
    // The start-up check found the same version in the background, so nothing is shown.
    EXPECT_TRUE(presenter->shown.isEmpty());
    EXPECT_EQ(manualAndCaptureLog(QStringLiteral("somethingElse")), QString());
    // An unknown method logs nothing and makes no request.
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(manualAndCaptureLog(), QString());
    EXPECT_EQ(presenter->shown, QStringList{QStringLiteral("up to date 1.2.0")});
    // The menu check runs in the foreground, so "up to date" is shown and the server sees a second
    // request.
    EXPECT_EQ(server.requests, 2);
}

TEST(UpdateDialog, OffersTheNewVersionAndOpensItsPageInTheBrowser) {
    AppcastItem item;
    item.version = QStringLiteral("1.3.0.7");
    item.shortVersionString = QStringLiteral("1.3");
    item.link = QStringLiteral("https://updates.example.test/releases/1.3");
    item.releaseNotesLink = QStringLiteral("https://updates.example.test/notes/1.3.html");
    QStringList opened;
    // The injected opener records the address instead of starting a browser.
    std::unique_ptr<QWidget> dialog(createUpdateAvailableDialog(item, QStringLiteral("1.2.0"), [&](const QString& url) {
        opened << url;
        return true;
    }));
    // Turning delete-on-close off leaves deletion to the unique_ptr alone, should the click close
    // the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("Eine neue Version von Talvo ist verfügbar: 1.3 (installiert: 1.2.0)."));
    EXPECT_THAT(dialog->findChild<QLabel*>(QStringLiteral("releaseNotes"))->text().toStdString(),
                ::testing::HasSubstr("https://updates.example.test/notes/1.3.html"));
    dialog->findChild<QPushButton*>(QStringLiteral("download"))->click();
    // Both link and enclosure are web addresses, so the link is opened.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://updates.example.test/releases/1.3")});

    // Markup in the feed is shown as text, not rendered.
    item.shortVersionString = QStringLiteral("<b>9</b>");
    std::unique_ptr<QWidget> marked(createUpdateAvailableDialog(item, QStringLiteral("1.2.0"), [](const QString&) { return true; }));
    // Plain text format keeps markup coming from the feed literal.
    EXPECT_EQ(marked->findChild<QLabel*>(QStringLiteral("message"))->textFormat(), Qt::PlainText);
    EXPECT_THAT(marked->findChild<QLabel*>(QStringLiteral("message"))->text().toStdString(),
                ::testing::HasSubstr("verfügbar: <b>9</b> "));

    std::unique_ptr<QWidget> upToDate(createUpToDateDialog(QStringLiteral("1.2.0")));
    EXPECT_EQ(upToDate->findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("Talvo ist auf dem neuesten Stand (Version 1.2.0)."));
}
