#include "audio_test_support.h"
#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_test.h"
#include "e2e_desktop.h"
#include "orvel_testing/event_loop.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;
using namespace std::chrono;

namespace {

const QString kButton = QStringLiteral("button");
const QString kRow = QStringLiteral("row");
const QString kLabel = QStringLiteral("label");

class HistoryE2e : public talvo::e2e::E2eTest<::testing::Test, talvo::e2e::Microphone::needed> {
protected:

    // The pop-up actions of a history row show while the pointer rests on it, overlapping the row's
    // bottom edge; another row's pair may still be there for a moment.
    static bool clickRowAction(E2eApp& app, const QString& row, const QString& action) {
        if (!app.hover(row, kRow)) {
            return false;
        }
        std::optional<QPoint> target;
        const bool shown = orvel::testing::runUntil(
            [&] {
                const std::optional<talvo::e2e::Element> line = app.find(row, kRow);
                for (const talvo::e2e::Element& element : app.elements()) {
                    if (line && element.is(kButton) && element.text == action &&
                        line->rect.contains(QPoint(line->rect.center().x(), element.rect.center().y()))) {
                        target = element.rect.center();
                        return true;
                    }
                }
                return false;
            },
            seconds(5));
        return shown && app.clickAt(*target);
    }
};

// Two takes in the history: copy one, delete the other with its confirmation, open the first one's details,
// play it to its end, correct its transcript (the history shows the correction) and submit it for training.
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
    const talvo::e2e::E2eAccount account = talvo::e2e::newAccount(QStringLiteral("Ida"));
    ASSERT_TRUE(talvo::e2e::signUpThroughScreens(app, account, QStringLiteral("1"))) << app.output().toStdString();
    ASSERT_TRUE(talvo::e2e::giveTrainingConsent(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"), account));

    ASSERT_TRUE(talvo::e2e::dictateWithRecordButton(app, first)) << app.output().toStdString();
    ASSERT_TRUE(talvo::e2e::dictateWithRecordButton(app, second)) << app.output().toStdString();
    app.screenshot(QStringLiteral("2-two-takes"));

    ASSERT_TRUE(app.click(QStringLiteral("Historie"), kButton));
    ASSERT_TRUE(app.waitFor(first, kRow, seconds(30))) << app.output().toStdString();
    ASSERT_TRUE(app.waitFor(second, kRow, seconds(30))) << app.output().toStdString();
    app.screenshot(QStringLiteral("3-history"));

    // Copy: the clipboard holds the transcript for any other program.
    ASSERT_TRUE(clickRowAction(app, first, QStringLiteral("Kopieren")));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Aufzeichnung in die Zwischenablage kopiert"), kLabel, seconds(5)));
    app.screenshot(QStringLiteral("4-copied"));
    EXPECT_EQ(talvo::e2e::clipboardText(), first);
    // The toast lies over the lower rows until it closes by itself.
    EXPECT_TRUE(app.waitUntilGone(QStringLiteral("Aufzeichnung in die Zwischenablage kopiert"), kLabel, seconds(10)));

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
    ASSERT_TRUE(app.waitFor(QStringLiteral("Abspielen"), kButton, seconds(10))) << app.output().toStdString();
    app.screenshot(QStringLiteral("7-details"));
    ASSERT_TRUE(app.click(QStringLiteral("Abspielen"), kButton));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Pause"), kButton, seconds(5)));
    app.screenshot(QStringLiteral("8-playing"));
    EXPECT_TRUE(app.waitFor(QStringLiteral("Abspielen"), kButton, seconds(15))) << "the playback did not end";

    // The corrected transcript is saved while typing: back in the history the take shows it.
    ASSERT_TRUE(app.click(QStringLiteral("Transkript"), QStringLiteral("editor")));
    ASSERT_TRUE(app.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(app.typeText(corrected));
    app.screenshot(QStringLiteral("9-edited"));
    ASSERT_TRUE(app.click(QStringLiteral("Zurück"), kButton));
    ASSERT_TRUE(app.waitFor(corrected, kRow, seconds(10))) << "the correction was not saved";
    EXPECT_FALSE(app.find(first, kRow).has_value());
    app.screenshot(QStringLiteral("10-corrected-in-history"));

    // Submitted for training from the details opened again: the section shows the outcome of the stored row.
    ASSERT_TRUE(clickRowAction(app, corrected, QStringLiteral("Training")));
    ASSERT_TRUE(app.waitFor(QStringLiteral("Absenden"), kButton, seconds(10)));
    ASSERT_TRUE(app.click(QStringLiteral("Absenden"), kButton));
    EXPECT_TRUE(
        app.waitFor(QStringLiteral("Zum Training freigegeben"), QStringLiteral("button"), seconds(20)))
        << app.output().toStdString();
    EXPECT_FALSE(app.find(QStringLiteral("Absenden"), kButton).has_value());
    app.screenshot(QStringLiteral("11-submitted"));

    // In the history the take now carries the submitted badge instead of the training action.
    ASSERT_TRUE(app.click(QStringLiteral("Zurück"), kButton));
    ASSERT_TRUE(app.waitFor(corrected, kRow, seconds(10)));
    ASSERT_TRUE(app.hover(corrected, kRow));
    // The badge is named by its tooltip.
    EXPECT_TRUE(app.waitFor(QStringLiteral("Zum Training eingereicht"), {}, seconds(5)));
    EXPECT_TRUE(app.find(QStringLiteral("Kopieren"), kButton).has_value());
    EXPECT_FALSE(app.find(QStringLiteral("Training"), kButton).has_value());
    app.screenshot(QStringLiteral("12-submitted-in-history"));
}

} // namespace
