#include "tray_host.h"

#include "talvo_app/desktop/desktop_preferences.h"
#include "talvo_app/desktop/desktop_presence.h"

#include "orvel_testing/event_loop.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using orvel::testing::runUntil;
using talvo::DesktopPresence;
using talvo::DictationRecordingStatus;
using talvo::TrayState;

namespace {

// The main window: records whether a close really reached it (and so would end the program).
class MainWindow : public QWidget {
public:
    bool closedForReal = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        closedForReal = true;
        QWidget::closeEvent(event);
    }
};

// The signed-in application's dictation as the presence sees it: its status and levels, and what the tray
// asked of it.
struct Dictation {
    orvel::DataSubject<DictationRecordingStatus> status{DictationRecordingStatus::initial};
    orvel::DataSubject<std::optional<QList<double>>> levels{std::nullopt};
    QStringList requests;
    bool recording = false;

    talvo::DictationSource source() {
        talvo::DictationSource source;
        source.status = &status;
        source.levels = &levels;
        source.start = [this] { requests << QStringLiteral("start"); };
        source.stop = [this] { requests << QStringLiteral("stop"); };
        source.recordingActive = [this] { return recording; };
        source.showHistory = [this] { requests << QStringLiteral("history"); };
        source.showSettings = [this] { requests << QStringLiteral("settings"); };
        return source;
    }
};

QString artifact(const QString& name) {
    const QString dir = qEnvironmentVariable("TALVO_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The panel with the icon as it is shown on the screen (the tray host's panel sits in the top left corner).
QImage shownPanel() {
    const QRect area = talvo::testing::TrayHost::panelArea();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// The X input focus, as the program receiving keys would see it.
Window xFocus() {
    Display* display = XOpenDisplay(nullptr);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XCloseDisplay(display);
    return focus;
}

class DesktopPresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings().clear();
        QApplication::setQuitOnLastWindowClosed(false);
        window_.resize(450, 600);
        window_.show();
        ASSERT_TRUE(runUntil([this] { return window_.isVisible(); }));
    }
    void TearDown() override { QSettings().clear(); }

    bool waitForTray(DesktopPresence& presence) {
        return runUntil([&] { return presence.tray() && presence.tray()->icon()->geometry().width() > 0; },
                        std::chrono::seconds(10));
    }

    MainWindow window_;
};

// A bare X server has no tray: closing ends the program as before, without a word.
TEST_F(DesktopPresenceTest, WithoutTrayClosingEndsTheProgram) {
    ASSERT_FALSE(talvo::testing::TrayHost::trayOwned()) << "another tray host runs on the test display";
    DesktopPresence presence(&window_);
    EXPECT_EQ(presence.tray(), nullptr);
    EXPECT_TRUE(window_.close());
    EXPECT_TRUE(window_.closedForReal);
}

// With a tray, closing hides the window; the first time a notice tells where Talvo went. The setting
// turned off, closing ends the program again.
TEST_F(DesktopPresenceTest, WithTrayClosingHidesTheWindowAndTellsOnce) {
    talvo::testing::TrayHost host;
    ASSERT_TRUE(host.start()) << host.error().toStdString();
    DesktopPresence presence(&window_);
    ASSERT_TRUE(waitForTray(presence)) << "the icon never appeared in the tray";

    EXPECT_FALSE(window_.close());
    EXPECT_FALSE(window_.closedForReal);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(talvo::DesktopPreferences::instance().backgroundNoticeShown());
    auto noticeShown = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() &&
                QString::fromLatin1(widget->metaObject()->className()) == QStringLiteral("QBalloonTip")) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(runUntil(noticeShown)) << "no notice said where Talvo went";

    // A click on the icon brings the window back, another hides it.
    emit presence.tray()->icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window_.isVisible());
    emit presence.tray()->icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window_.isVisible());

    window_.show();
    talvo::DesktopPreferences::instance().setRunInBackground(false);
    EXPECT_TRUE(window_.close());
    EXPECT_TRUE(window_.closedForReal);
}

// The icon follows the take; the four states look different on the panel; the menu drives dictation and
// the window, and "Beenden" ends the program even though closing would only hide.
TEST_F(DesktopPresenceTest, TrayFollowsTheTakeAndItsMenuActs) {
    talvo::testing::TrayHost host;
    ASSERT_TRUE(host.start()) << host.error().toStdString();
    const QImage emptyPanel = shownPanel();
    DesktopPresence presence(&window_);
    ASSERT_TRUE(waitForTray(presence));
    talvo::DesktopTray* tray = presence.tray();
    auto action = [tray](const QString& text) -> QAction* {
        for (QAction* candidate : tray->menu()->actions()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    };
    ASSERT_NE(action(QStringLiteral("Diktat starten")), nullptr);
    EXPECT_FALSE(action(QStringLiteral("Diktat starten"))->isEnabled()) << "nobody is signed in yet";
    EXPECT_FALSE(action(QStringLiteral("Historie"))->isEnabled());

    Dictation dictation;
    orvel::Subscription attached = presence.attach(dictation.source());
    EXPECT_TRUE(action(QStringLiteral("Diktat starten"))->isEnabled());

    const struct {
        DictationRecordingStatus status;
        TrayState shown;
        const char* tip;
    } takes[] = {
        {DictationRecordingStatus::initial, TrayState::idle, "Talvo – bereit"},
        {DictationRecordingStatus::recording, TrayState::recording, "Talvo – Aufnahme läuft"},
        {DictationRecordingStatus::converting, TrayState::transcribing, "Talvo – wird transkribiert"},
        {DictationRecordingStatus::error, TrayState::error, "Talvo – letzte Aufnahme fehlgeschlagen"},
    };
    QList<QImage> shown;
    QImage previous = emptyPanel;
    for (const auto& take : takes) {
        dictation.status.add(take.status);
        EXPECT_TRUE(runUntil([&] { return tray->state() == take.shown; }));
        EXPECT_EQ(tray->icon()->toolTip(), QString::fromUtf8(take.tip));
        QCoreApplication::processEvents();
        QImage image;
        // The panel repaints the embedded icon a moment later.
        runUntil(
            [&] {
                image = shownPanel();
                return image != previous;
            },
            std::chrono::seconds(3));
        previous = image;
        image.save(artifact(QStringLiteral("tray-icon-%1.png").arg(int(take.shown))));
        shown << image;
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            EXPECT_NE(shown[i], shown[j]) << "states " << i << " and " << j << " look the same on the panel";
        }
    }

    dictation.status.add(DictationRecordingStatus::finished);
    ASSERT_TRUE(runUntil([&] { return tray->state() == TrayState::idle; }));
    action(QStringLiteral("Diktat starten"))->trigger();
    dictation.recording = true;
    dictation.status.add(DictationRecordingStatus::recording);
    ASSERT_TRUE(runUntil([&] { return action(QStringLiteral("Diktat beenden")) != nullptr; }));
    action(QStringLiteral("Diktat beenden"))->trigger();
    window_.hide();
    action(QStringLiteral("Historie"))->trigger();
    EXPECT_TRUE(window_.isVisible()) << "the history opens in the window";
    action(QStringLiteral("Einstellungen"))->trigger();
    EXPECT_EQ(dictation.requests, (QStringList{QStringLiteral("start"), QStringLiteral("stop"),
                                               QStringLiteral("history"), QStringLiteral("settings")}));

    tray->menu()->popup(tray->icon()->geometry().bottomLeft());
    ASSERT_TRUE(runUntil([&] { return tray->menu()->isVisible(); }));
    tray->menu()->grab().save(artifact(QStringLiteral("tray-menu.png")));
    tray->menu()->hide();

    action(QStringLiteral("Beenden"))->trigger();
    EXPECT_TRUE(window_.closedForReal) << "\"Beenden\" only hid the window";
}

// During a take with the window out of sight a strip shows the state and the time; it never takes the
// keyboard from the program being dictated into, and goes when the take ends. The setting turns it off.
TEST_F(DesktopPresenceTest, IndicatorShowsTheTakeWithoutTakingTheFocus) {
    DesktopPresence presence(&window_);
    Dictation dictation;
    orvel::Subscription attached = presence.attach(dictation.source());
    window_.hide();

    QLineEdit other;
    other.setWindowTitle(QStringLiteral("Another program"));
    other.show();
    other.activateWindow();
    other.setFocus();
    ASSERT_TRUE(runUntil([&] { return other.hasFocus() && xFocus() != None; }));
    const Window focusBefore = xFocus();

    talvo::RecordingIndicator* indicator = presence.indicator();
    dictation.status.add(DictationRecordingStatus::recording);
    dictation.levels.add(QList<double>{0.2, 0.7});
    ASSERT_TRUE(runUntil([&] { return indicator->isVisible(); })) << "no indicator during the take";
    EXPECT_TRUE(indicator->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(indicator->windowFlags().testFlag(Qt::WindowTransparentForInput));
    const QRect screen = indicator->screen()->availableGeometry();
    EXPECT_GT(indicator->geometry().top(), screen.center().y()) << "the strip belongs near the bottom";
    runUntil([] { return false; }, std::chrono::milliseconds(1200));
    EXPECT_EQ(indicator->elapsedText(), QStringLiteral("0:01"));
    EXPECT_EQ(xFocus(), focusBefore) << "the indicator took the keyboard focus";
    EXPECT_TRUE(other.hasFocus());
    indicator->grab().save(artifact(QStringLiteral("recording-indicator.png")));

    dictation.status.add(DictationRecordingStatus::converting);
    ASSERT_TRUE(runUntil([&] { return indicator->state() == TrayState::transcribing; }));
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->stateText(), QStringLiteral("Wird transkribiert …"));
    indicator->grab().save(artifact(QStringLiteral("recording-indicator-transcribing.png")));

    dictation.status.add(DictationRecordingStatus::finished);
    EXPECT_TRUE(runUntil([&] { return !indicator->isVisible(); })) << "the indicator stayed after the take";

    talvo::DesktopPreferences::instance().setShowRecordingIndicator(false);
    dictation.status.add(DictationRecordingStatus::recording);
    runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(indicator->isVisible()) << "switched off, yet shown";
}

} // namespace
