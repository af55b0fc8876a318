#include "audio_test_support.h"
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_desktop.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;
using namespace std::chrono;

namespace {

const QString kButton = QStringLiteral("button");
const QString kTappable = QStringLiteral("tappable");
const QString kRow = QStringLiteral("row");
const QString kLabel = QStringLiteral("label");

class HistoryE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto reason = E2eApp::skipReason()) {
            GTEST_SKIP() << reason->toStdString();
        }
        if (!talvo::testing::haveTestAudioServer()) {
            GTEST_SKIP() << "needs the PulseAudio pipe microphone of scripts/test";
        }
        E2eApp::forgetStoredSession();
    }

    // One take with the on-screen record button: start, speak, stop.
    static bool dictateWithRecordButton(E2eApp& app, const QString& phrase) {
        return app.waitFor(QStringLiteral("Aufnahme starten"), kTappable) &&
               app.click(QStringLiteral("Aufnahme starten"), kTappable) &&
               app.waitFor(QStringLiteral("Aufnahme stoppen"), kTappable, seconds(10)) &&
               talvo::e2e::speakIntoMicrophone(talvo::testing::spokenPcm(phrase)) &&
               app.click(QStringLiteral("Aufnahme stoppen"), kTappable) &&
               app.waitFor(QStringLiteral("Aufnahme starten"), kTappable, seconds(10));
    }

    // The pop-up actions of a history row show while the pointer rests on it.
    static bool clickRowAction(E2eApp& app, const QString& row, const QString& action) {
        return app.hover(row, kRow) && app.waitFor(action, kTappable, seconds(5)) && app.click(action, kTappable);
    }
};

// Two takes in the history: copy one, delete the other with its confirmation, open the first one's details,
// play it to its end, correct its transcript and submit it for training; the correction and the status
// are still there after a restart.
TEST_F(HistoryE2e, CopyDeleteDetailsPlaybackEditAndTraining) {
    const QString first = QStringLiteral("open the door");
    const QString second = QStringLiteral("call me tomorrow");
    const QString corrected = QStringLiteral("open the window");

    E2eApp app(QStringLiteral("history"));
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    QJsonObject settings = E2eApp::firstStartSettings();
    // The compact form has the history button.
    settings.insert(QStringLiteral("home_page_type"), QStringLiteral("small"));
    app.storeSettings(settings);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(talvo::e2e::signUpThroughScreens(app, talvo::e2e::newAccount(QStringLiteral("Ida")),
                                                 QStringLiteral("1")))
        << app.output().toStdString();

    ASSERT_TRUE(dictateWithRecordButton(app, first)) << app.output().toStdString();
    ASSERT_TRUE(dictateWithRecordButton(app, second)) << app.output().toStdString();
    app.screenshot(QStringLiteral("2-two-takes"));

    ASSERT_TRUE(app.click(QStringLiteral("Historie"), kTappable));
    ASSERT_TRUE(app.waitFor(first, kRow, seconds(30))) << app.output().toStdString();
    ASSERT_TRUE(app.waitFor(second, kRow, seconds(30))) << app.output().toStdString();
    app.screenshot(QStringLiteral("3-history"));

    // Copy: the clipboard holds the transcript for any other program.
    ASSERT_TRUE(clickRowAction(app, first, QStringLiteral("Kopieren")));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Aufzeichnung in die Zwischenablage kopiert"), kLabel, seconds(5)));
    app.screenshot(QStringLiteral("4-copied"));
    EXPECT_EQ(talvo::e2e::clipboardText(), first);

    // Delete with its confirmation: the take leaves the list, the other stays.
    ASSERT_TRUE(clickRowAction(app, second, QStringLiteral("Löschen")));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Löschen"), kButton, seconds(5)));
    app.screenshot(QStringLiteral("5-confirm-delete"));
    ASSERT_TRUE(app.click(QStringLiteral("Löschen"), kButton));
    EXPECT_TRUE(app.waitUntilGone(second, kRow, seconds(10)));
    EXPECT_TRUE(app.find(first, kRow).has_value());
    app.screenshot(QStringLiteral("6-deleted"));

    // The details of the other take, played to its end.
    ASSERT_TRUE(clickRowAction(app, first, QStringLiteral("Training")));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Play"), kTappable, seconds(10))) << app.output().toStdString();
    app.screenshot(QStringLiteral("7-details"));
    ASSERT_TRUE(app.click(QStringLiteral("Play"), kTappable));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Pause"), kTappable, seconds(5)));
    app.screenshot(QStringLiteral("8-playing"));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Play"), kTappable, seconds(15))) << "the playback did not end";

    // The corrected transcript is saved while typing.
    ASSERT_TRUE(app.click(QStringLiteral("Transkript"), QStringLiteral("editor")));
    ASSERT_TRUE(app.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(app.typeText(corrected));
    app.screenshot(QStringLiteral("9-edited"));

    // Submitted for training: the outcome is on the screen and "Fertig" returns to the history.
    ASSERT_TRUE(app.click(QStringLiteral("Absenden"), kButton));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Die Aufnahme wurde erfolgreich fürs Training eingereicht."), kLabel,
                            seconds(20)))
        << app.output().toStdString();
    app.screenshot(QStringLiteral("10-submitted"));
    ASSERT_TRUE(app.click(QStringLiteral("Fertig"), kButton));
    EXPECT_TRUE(app.waitFor(corrected, kRow, seconds(10)));
    EXPECT_FALSE(app.find(first, kRow).has_value());
    app.screenshot(QStringLiteral("11-back-in-history"));

    // After a restart (signed in from the keyring): the correction and the training status remain.
    app.stop();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitFor(QStringLiteral("Historie"), kTappable)) << app.output().toStdString();
    ASSERT_TRUE(app.click(QStringLiteral("Historie"), kTappable));
    ASSERT_TRUE(app.waitFor(corrected, kRow, seconds(10))) << app.output().toStdString();
    EXPECT_FALSE(app.find(second, kRow).has_value());
    ASSERT_TRUE(app.hover(corrected, kRow));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Zum Training eingereicht"), QStringLiteral("tooltip"), seconds(5)));
    EXPECT_FALSE(app.find(QStringLiteral("Training"), kTappable).has_value());
    app.screenshot(QStringLiteral("12-after-restart"));
}

} // namespace
