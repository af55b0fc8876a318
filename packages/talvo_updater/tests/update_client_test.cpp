#include "orvel_testing/event_loop.h"
#include "plugin_runtime/host_registrar.h"
#include "plugin_runtime/method_channel.h"
#include "plugin_runtime/plugin_registrar.h"
#include "talvo_updater/auto_updater.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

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
        shown << QStringLiteral("update ") + item.version + QStringLiteral(" over ") + current;
    }
    void showCheckFailed(const QString& reason) override {
        shown << QStringLiteral("could not check: ") + reason;
    }
    QStringList shown;
};

// The update server on loopback, on a free port.
class FeedServer {
public:
    FeedServer() {
        server.route(kAppcastPath, [this] {
            ++requests;
            return QHttpServerResponse("application/rss+xml", body, status);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    QHttpServer server;
    QByteArray body;
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;
    int requests = 0;
    quint16 port = 0;
};

// An update server that takes the connection and never answers.
class SilentServer {
public:
    SilentServer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->setParent(&server);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
    int connections = 0;
};

// A port on loopback that nothing listens on.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class UpdateClientTest : public ::testing::Test {
protected:
    std::shared_ptr<UpdateClient> client(const QString& current = QStringLiteral("1.2.0")) {
        auto c = UpdateClient::create(current, presenter);
        c->setFeedUrl(server.url() + kAppcastPath);
        return c;
    }
    // The log lines written while `action` runs and the event loop turns until `done` says so.
    static QString logDuring(const std::function<void()>& action,
                             const std::function<bool(const QString&)>& done) {
        ::testing::internal::CaptureStdout();
        action();
        QString log;
        runUntil([&] {
            log += QString::fromStdString(::testing::internal::GetCapturedStdout());
            ::testing::internal::CaptureStdout();
            return done(log);
        });
        orvel::testing::drainEvents();
        log += QString::fromStdString(::testing::internal::GetCapturedStdout());
        return log;
    }
    // Starts the updater and lets its first check run to its end (a log line or what the user sees).
    QString initAndCaptureLog(const QString& base, const std::function<bool(const QString&)>& done) {
        return logDuring(
            [&] {
                initAutoUpdater(AutoUpdaterConfig{base, QStringLiteral("1.2.0"), presenter});
            },
            done);
    }
    // Calls a method on the menu channel as the native host does, and waits for the answer.
    plugin_runtime::Envelope callMenu(const std::string& method) {
        std::optional<plugin_runtime::Envelope> answer;
        plugin_runtime::MethodChannel(plugin, kAutoUpdaterMenuChannel.toStdString())
            .invokeMethod(method, {}, [&](const plugin_runtime::Envelope& reply) { answer = reply; });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); })) << "no answer to " << method;
        return answer.value_or(plugin_runtime::Envelope::notImplemented());
    }

    FeedServer server;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    plugin_runtime::HostRegistrar host;
    plugin_runtime::PluginRegistrar plugin{host.handle()};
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
    EXPECT_THROW(await(client()->checkForUpdates(false)), AppcastFormatError);
    server.body = feedWith("9.0.0");
    server.status = QHttpServerResponse::StatusCode::NotFound;
    EXPECT_THROW(await(client()->checkForUpdates(false)), UpdateCheckError);
    EXPECT_TRUE(presenter->shown.isEmpty());
}

// The window is built while the update server is still being asked.
TEST_F(UpdateClientTest, InitReturnsAtOnceAndChecksQuietlyInTheBackground) {
    {
        SilentServer silent;
        initAutoUpdater(AutoUpdaterConfig{silent.url(), QStringLiteral("1.2.0"), presenter});
        EXPECT_EQ(silent.connections, 0) << "nothing was waited for";
        EXPECT_EQ(autoUpdater()->scheduledCheckInterval(), 3600);
        EXPECT_TRUE(runUntil([&] { return silent.connections == 1; }))
            << "the first check runs in the background";
        EXPECT_TRUE(presenter->shown.isEmpty());
        // The server goes away; the waiting check ends with its log line before the next start.
        logDuring(
            [&] {
                silent.server.close(); // a retry of the request finds nobody either
                qDeleteAll(silent.server.findChildren<QTcpSocket*>());
            },
                  [](const QString& log) { return log.contains(QStringLiteral("failed")); });
    }

    server.body = feedWith("2.0.0");
    const QString log =
        initAndCaptureLog(server.url(), [&](const QString&) { return !presenter->shown.isEmpty(); });
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(presenter->shown, QStringList{QStringLiteral("update 2.0.0 over 1.2.0")});
    EXPECT_EQ(autoUpdater()->feedUrl(), server.url() + kAppcastPath);
    EXPECT_THAT(log.toStdString(), ::testing::Not(::testing::HasSubstr("failed")));
}

// Each platform asks for the feed of its own packages.
TEST(AutoUpdaterFeed, ThisPlatformsOwnFeed) {
#if defined(_WIN32)
    EXPECT_EQ(kAppcastPath, QStringLiteral("/releases/appcast/appcast-windows-msix.xml"));
#else
    EXPECT_FALSE(kAppcastPath.contains(QStringLiteral("windows")));
    EXPECT_TRUE(kAppcastPath.startsWith(QStringLiteral("/releases/appcast/")));
#endif
}

TEST_F(UpdateClientTest, UnreachableFeedsOnlyLogAndNoUpdateServerIsSaidOnce) {
    const auto failedLine = [](const QString& log) { return log.contains(QStringLiteral("failed")); };
    const QString unreachable =
        initAndCaptureLog(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), failedLine);
    EXPECT_THAT(unreachable.toStdString(),
                ::testing::StartsWith("AutoUpdater initialization failed: Could not read the update feed: "));
    // The hourly checks still run after a start without network.
    EXPECT_EQ(autoUpdater()->scheduledCheckInterval(), 3600);

    ::testing::internal::CaptureStdout();
    initAutoUpdater(AutoUpdaterConfig{QString(), QStringLiteral("1.2.0"), presenter});
    orvel::testing::drainEvents();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Update checks are off: No update server is configured for this build\n");
    EXPECT_EQ(autoUpdater(), nullptr);
    EXPECT_TRUE(presenter->shown.isEmpty());
}

// The native host's menu and the settings tile ask the same way; the user always gets an answer.
TEST_F(UpdateClientTest, MenuChannelAlwaysAnswersTheUserAndIgnoresOtherMethods) {
    serveAutoUpdaterMenu(host.messenger());
    server.body = feedWith("1.2.0");
    initAndCaptureLog(server.url(), [&](const QString&) { return server.requests == 1; });
    EXPECT_TRUE(presenter->shown.isEmpty());

    EXPECT_EQ(callMenu("somethingElse").kind, plugin_runtime::Envelope::Kind::success);
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(presenter->shown.isEmpty());

    const struct {
        const char* name;
        QByteArray body;
        QHttpServerResponse::StatusCode status;
        QString shown;
    } cases[] = {
        {"up to date", feedWith("1.2.0"), QHttpServerResponse::StatusCode::Ok,
         QStringLiteral("up to date 1.2.0")},
        {"newer version", feedWith("1.4.0"), QHttpServerResponse::StatusCode::Ok,
         QStringLiteral("update 1.4.0 over 1.2.0")},
        {"feed missing", feedWith("1.4.0"), QHttpServerResponse::StatusCode::NotFound,
         QStringLiteral("could not check: Could not read the update feed: ")},
        {"not a feed", "definitely not a feed", QHttpServerResponse::StatusCode::Ok,
         QStringLiteral("could not check: Invalid update feed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->shown.clear();
        server.body = c.body;
        server.status = c.status;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(callMenu("checkForUpdates").kind, plugin_runtime::Envelope::Kind::success);
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(presenter->shown.size(), 1);
        EXPECT_TRUE(presenter->shown[0].startsWith(c.shown)) << presenter->shown[0].toStdString();
        if (c.shown.startsWith(QStringLiteral("could not check"))) {
            EXPECT_THAT(log, ::testing::StartsWith("Manual update check failed: "));
        }
    }

    // A build without an update server says so when asked.
    initAutoUpdater(AutoUpdaterConfig{QString(), QStringLiteral("1.2.0"), presenter});
    presenter->shown.clear();
    callMenu("checkForUpdates");
    EXPECT_EQ(presenter->shown,
              QStringList{QStringLiteral("could not check: No update server is configured for this build")});
}

TEST(UpdateDialog, OffersTheNewVersionAndOpensItsPageInTheBrowser) {
    AppcastItem item;
    item.version = QStringLiteral("1.3.0.7");
    item.shortVersionString = QStringLiteral("1.3");
    item.link = QStringLiteral("https://updates.example.test/releases/1.3");
    item.releaseNotesLink = QStringLiteral("https://updates.example.test/notes/1.3.html");
    QStringList opened;
    std::unique_ptr<QWidget> dialog(createUpdateAvailableDialog(item, QStringLiteral("1.2.0"), [&](const QString& url) {
        opened << url;
        return true;
    }));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("Eine neue Version von Talvo ist verfügbar: 1.3 (installiert: 1.2.0)."));
    EXPECT_THAT(dialog->findChild<QLabel*>(QStringLiteral("releaseNotes"))->text().toStdString(),
                ::testing::HasSubstr("https://updates.example.test/notes/1.3.html"));
    dialog->findChild<QPushButton*>(QStringLiteral("download"))->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://updates.example.test/releases/1.3")});

    // Markup in the feed is shown as text, not rendered.
    item.shortVersionString = QStringLiteral("<b>9</b>");
    std::unique_ptr<QWidget> marked(createUpdateAvailableDialog(item, QStringLiteral("1.2.0"), [](const QString&) { return true; }));
    EXPECT_EQ(marked->findChild<QLabel*>(QStringLiteral("message"))->textFormat(), Qt::PlainText);
    EXPECT_THAT(marked->findChild<QLabel*>(QStringLiteral("message"))->text().toStdString(),
                ::testing::HasSubstr("verfügbar: <b>9</b> "));

    std::unique_ptr<QWidget> upToDate(createUpToDateDialog(QStringLiteral("1.2.0")));
    EXPECT_EQ(upToDate->findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("Talvo ist auf dem neuesten Stand (Version 1.2.0)."));

    std::unique_ptr<QWidget> failed(
        createCheckFailedDialog(QStringLiteral("Could not read the update feed: <b>x</b>")));
    EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("Es konnte nicht nach Updates gesucht werden."));
    EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("reason"))->text(),
              QStringLiteral("Could not read the update feed: <b>x</b>"));
    EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("reason"))->textFormat(), Qt::PlainText);
}
