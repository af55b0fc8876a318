#include "audio_test_support.h"
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_test.h"
#include "e2e_desktop.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using talvo::e2e::E2eApp;
using namespace std::chrono;

namespace {

// The settings' value of the right Windows/Super key, the hotkey the test holds.
constexpr qint64 kRightSuperKey = 8589934855LL;

struct HotkeyCase {
    const char* name;
    const char* pasteMode;
    const char* homeForm;
};

class HotkeyDictationE2e : public talvo::e2e::E2eTest<::testing::TestWithParam<HotkeyCase>, talvo::e2e::Microphone::needed> {};

// Held in the window of another program, the hotkey records what is said while it is down; on release
// the transcript is typed or pasted into that program's text field, and the take joins the history.
TEST_P(HotkeyDictationE2e, TranscriptLandsInTheFocusedProgramAndInTheHistory) {
    const HotkeyCase& c = GetParam();
    const QString name = QStringLiteral("hotkey-%1").arg(QString::fromLatin1(c.name));
    const QString phrase = QStringLiteral("open the door");

    talvo::e2e::TextTargetWindow target;
    ASSERT_TRUE(target.start());

    E2eApp app(name);
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    QJsonObject settings = E2eApp::firstStartSettings();
    settings.insert(QStringLiteral("auto_paste_type"), QString::fromLatin1(c.pasteMode));
    settings.insert(QStringLiteral("home_page_type"), QString::fromLatin1(c.homeForm));
    settings.insert(QStringLiteral("hotkeys"), QJsonArray{kRightSuperKey});
    app.storeSettings(settings);
    ASSERT_TRUE(app.start());
    const bool signedUp = talvo::e2e::signUpThroughScreens(app, talvo::e2e::newAccount(QStringLiteral("Ida")),
                                                           QStringLiteral("1"));
    app.screenshot(QStringLiteral("1-signed-up"));
    ASSERT_TRUE(signedUp) << app.output().toStdString();
    const bool compact = QString::fromLatin1(c.homeForm) == QStringLiteral("small");
    if (compact) {
        EXPECT_TRUE(app.waitForWindowSize(QSize(320, 120))) << app.windowSize().width() << "x" << app.windowSize().height();
    }
    ASSERT_TRUE(app.waitFor(QStringLiteral("Aufnahme starten"), QStringLiteral("button")));
    app.screenshot(QStringLiteral("2-home"));

    ASSERT_TRUE(target.focus());
    ASSERT_TRUE(talvo::e2e::pressKey(QStringLiteral("Super_R")));
    const bool recording =
        app.waitFor(QStringLiteral("Aufnahme stoppen"), QStringLiteral("button"), seconds(10));
    if (recording) {
        app.screenshot(QStringLiteral("3-recording"));
        EXPECT_TRUE(talvo::e2e::speakIntoMicrophone(talvo::testing::spokenPcm(phrase)));
    }
    ASSERT_TRUE(talvo::e2e::releaseKey(QStringLiteral("Super_R")));
    ASSERT_TRUE(recording) << "the hotkey did not start a take\n" << app.output().toStdString();

    EXPECT_TRUE(target.waitForText(phrase, seconds(30)))
        << "the other program holds \"" << target.text().toStdString() << "\"\n" << app.output().toStdString();
    app.screenshot(QStringLiteral("4-transcribed"));
    target.screenshot(name + QStringLiteral("-4-other-program"));

    if (compact) {
        // Back in the program (the other one had the focus), its history: the window grows to the standard size.
        ASSERT_TRUE(app.activate());
        ASSERT_TRUE(app.click(QStringLiteral("Historie"), QStringLiteral("button")));
        EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    }
    EXPECT_TRUE(app.waitFor(phrase, QStringLiteral("row"))) << "the take is not in the history";
    app.screenshot(QStringLiteral("5-history"));
}

class WithoutPluginE2e : public talvo::e2e::E2eTest<::testing::Test, talvo::e2e::Microphone::needed> {};

// With the native plugin library missing the program still starts and says what is unavailable; the
// on-screen button records, the transcript reaches the clipboard and the history, and nothing of the
// missing plugin counts as an uncaught error.
TEST_F(WithoutPluginE2e, TheOnScreenButtonStillDictates) {
    const QString phrase = QStringLiteral("call me tomorrow");
    E2eApp app(QStringLiteral("without-plugin"));
    app.withoutPlugin();
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    QJsonObject settings = E2eApp::firstStartSettings();
    settings.insert(QStringLiteral("auto_paste_type"), QStringLiteral("clipboard"));
    app.storeSettings(settings);
    ASSERT_TRUE(app.start());
    const QString notice = QStringLiteral("Diktiergeräte und globales Tastenkürzel nicht verfügbar");
    EXPECT_TRUE(app.waitFor(notice, QStringLiteral("label"))) << app.output().toStdString();
    app.screenshot(QStringLiteral("1-notice"));
    // The notice leaves the terms' button free: a real click on it goes through while the notice is up.
    ASSERT_TRUE(talvo::e2e::acceptTermsThroughScreens(app, QStringLiteral("2")))
        << app.output().toStdString();
    EXPECT_TRUE(app.find(notice, QStringLiteral("label")).has_value())
        << "accepted while the notice was shown";
    // The sign-up form leaves the notice no free place: it is filled in once the notice has closed.
    EXPECT_TRUE(app.waitUntilGone(notice, QStringLiteral("label"), seconds(15)));
    ASSERT_TRUE(talvo::e2e::signUpFromOverview(app, talvo::e2e::newAccount(QStringLiteral("Ida")),
                                               QStringLiteral("2")))
        << app.output().toStdString();

    ASSERT_TRUE(talvo::e2e::dictateWithRecordButton(app, phrase)) << app.output().toStdString();
    EXPECT_TRUE(app.waitFor(phrase, QStringLiteral("row"), seconds(30))) << app.output().toStdString();
    app.screenshot(QStringLiteral("3-dictated"));
    EXPECT_EQ(talvo::e2e::clipboardText(), phrase);
    const QString output = app.output();
    EXPECT_TRUE(output.contains(QStringLiteral("Dictation devices and the global hotkey are unavailable")));
    EXPECT_FALSE(output.contains(QStringLiteral("Uncaught error"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PasteModes, HotkeyDictationE2e,
                         ::testing::Values(HotkeyCase{"clipboard", "cursorViaClipboard", "expanded"},
                                           HotkeyCase{"legacy-small", "cursorLegacy", "small"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
