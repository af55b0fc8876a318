/*
 * Checks that, with a tray host on the desktop, closing Talvo's window keeps the process alive,
 * and the hotkey still records and types into another program. The test starts a tray host and a
 * separate text target window, stores settings with a single hotkey and signs up through the
 * screens. It then closes the window and holds the key while the target has the focus. Whether the
 * recording indicator is up is judged from outside the program: xdotool searches the visible
 * windows by title, polled once for appearing and once for disappearing.
 */
#include "audio_test_support.h"
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_desktop.h"
#include "e2e_test.h"
#include "tray_host.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;
using namespace std::chrono;

namespace {

// The value stored as the only hotkey. The test holds Super_R while it expects a take.
constexpr qint64 kRightSuperKey = 8589934855LL;

// The recording indicator's window, if one is mapped on the display.
bool indicatorShown() {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("Talvo – Aufnahme")});
    search.waitForFinished(5000);
    // Any window id on standard output means a visible window with that title exists. Empty
    // output, also after a timeout or a missing tool, counts as not shown.
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

void screenshotOfScreen(const QString& name) {
    // The whole root window is grabbed, not just Talvo's, since Talvo's window is closed. The file
    // lands in TALVO_ARTIFACTS or else in the temporary directory.
    const QString dir = qEnvironmentVariable("TALVO_ARTIFACTS", QDir::tempPath());
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/e2e-background-%1.png").arg(name)});
}

class BackgroundE2e : public talvo::e2e::E2eTest<::testing::Test, talvo::e2e::Microphone::needed> {};

// With a tray on the desktop, closing the window leaves Talvo running: the hotkey still dictates into
// another program, and the recording indicator shows the take without taking that program's focus.
TEST_F(BackgroundE2e, ClosedToTheTrayTheHotkeyStillDictates) {
    talvo::testing::TrayHost tray;
    ASSERT_TRUE(tray.start()) << tray.error().toStdString();
    talvo::e2e::TextTargetWindow target;
    ASSERT_TRUE(target.start());

    E2eApp app(QStringLiteral("background"));
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    QJsonObject settings = E2eApp::firstStartSettings();
    // Replaces the hotkey list of the first-start settings with just this one key.
    settings.insert(QStringLiteral("hotkeys"), QJsonArray{kRightSuperKey});
    app.storeSettings(settings);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(talvo::e2e::signUpThroughScreens(app, talvo::e2e::newAccount(QStringLiteral("Bea")),
                                                 QStringLiteral("1")))
        << app.output().toStdString();
    ASSERT_TRUE(app.waitFor(QStringLiteral("Aufnahme starten"), QStringLiteral("button")));
    // The program's own output must report the tray icon before closing, or the close below would
    // not test the tray path.
    ASSERT_TRUE(app.output().contains(QStringLiteral("Tray icon shown"))) << app.output().toStdString();

    ASSERT_TRUE(app.click(QStringLiteral("Schließen"), QStringLiteral("button")));
    ASSERT_TRUE(app.waitUntilGone(QStringLiteral("Aufnahme starten"), QStringLiteral("button")));
    EXPECT_TRUE(app.running()) << "closing ended the program although a tray is there";
    screenshotOfScreen(QStringLiteral("1-closed"));

    const QString phrase = QStringLiteral("open the door");
    // The target gets the keyboard focus before the key press, so the dictated text has a place to
    // land.
    ASSERT_TRUE(target.focus());
    ASSERT_TRUE(talvo::e2e::pressKey(QStringLiteral("Super_R")));
    bool shown = false;
    // Up to 100 checks 100 ms apart, about ten seconds plus each xdotool run. The assignment
    // inside the condition keeps the last result in shown.
    for (int i = 0; i < 100 && !(shown = indicatorShown()); ++i) {
        QThread::msleep(100);
    }
    if (shown) {
        screenshotOfScreen(QStringLiteral("2-indicator"));
        // Audio is fed only while the indicator is up. The key is released afterwards either way,
        // so the take ends even when nothing was spoken.
        EXPECT_TRUE(talvo::e2e::speakIntoMicrophone(talvo::testing::spokenPcm(phrase)));
    }
    ASSERT_TRUE(talvo::e2e::releaseKey(QStringLiteral("Super_R")));
    ASSERT_TRUE(shown) << "no recording indicator during the take\n" << app.output().toStdString();
    // The text can only land there while the other program keeps the keyboard focus.
    EXPECT_TRUE(target.waitForText(phrase, seconds(30)))
        << "the other program holds \"" << target.text().toStdString() << "\"\n"
        << app.output().toStdString();
    bool gone = false;
    // The same bounded polling as above, this time waiting for the indicator window to disappear
    // after the take.
    for (int i = 0; i < 100 && !(gone = !indicatorShown()); ++i) {
        QThread::msleep(100);
    }
    EXPECT_TRUE(gone) << "the indicator stayed after the take";
    EXPECT_TRUE(app.running());
    EXPECT_TRUE(app.output().contains(QStringLiteral("running in the background"))) << app.output().toStdString();
}

} // namespace
