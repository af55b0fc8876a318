#include "e2e_account.h"
#include "e2e_app.h"
#include "e2e_test.h"

#include <QSet>

#include <gtest/gtest.h>

using talvo::e2e::E2eApp;

namespace {

const QString kButton = QStringLiteral("button");

// The choices made through a selection modal: the settings tile, the item chosen in its modal, and the
// value the tile then shows.
struct ModalChoice {
    QString tile;
    QString item;
};

const QList<ModalChoice> kModalChoices{
    {QStringLiteral("Automatisches Einfügen"), QStringLiteral("Zwischenablage")},
    {QStringLiteral("Sprachmodus"), QStringLiteral("Deutsch")},
};

// Switch tiles turned on (both are off on a first start).
const QStringList kSwitches{QStringLiteral("Immer im Vordergrund"), QStringLiteral("Durchscheinendes Fenster")};

// Left Control and K, as `xdotool key ctrl+k` presses them, in the hotkey tile's words.
const QString kCapturedHotkey = QStringLiteral("Ctrl (Links) + K");

class SettingsE2e : public talvo::e2e::E2eTest<> {};

bool openSettings(E2eApp& app) {
    return app.waitFor(QStringLiteral("Einstellungen"), kButton) &&
           app.click(QStringLiteral("Einstellungen"), kButton) &&
           app.waitFor(QStringLiteral("Erscheinungsbild"), kButton);
}

// Scrolls to the control first: the settings page is longer than the window.
bool tap(E2eApp& app, const QString& text, const QString& kind) { return app.reveal(text, kind) && app.click(text, kind); }

bool clickTile(E2eApp& app, const QString& title) {
    return tap(app, title, kButton);
}

// Opens a tile's modal, picks `item` (a control of `kind`) in it and waits until the modal is gone, so
// that the next tile can be clicked.
bool chooseInModal(E2eApp& app, const QString& tile, const QString& item, const QString& kind = kButton) {
    return clickTile(app, tile) && app.waitFor(item, kind) && app.click(item, kind) && app.waitUntilGone(item, kind);
}

QSet<QString> tileTitles(const E2eApp& app) {
    QSet<QString> titles;
    for (const auto& element : app.elements()) {
        if (element.is(kButton)) {
            titles.insert(element.text);
        }
    }
    return titles;
}

// Opens the microphone modal and picks the first device it lists; returns the device's label.
QString pickMicrophone(E2eApp& app) {
    const QSet<QString> before = tileTitles(app);
    if (!clickTile(app, QStringLiteral("Mikrofon")) || !app.waitFor(QStringLiteral("Zurücksetzen"), kButton)) {
        return {};
    }
    QString device;
    for (int attempt = 0; attempt < 100 && device.isEmpty(); ++attempt) {
        for (const auto& element : app.elements()) {
            // The devices are the choices of the modal; the current one is checked.
            if (element.kind == QStringLiteral("radio") && !element.checked.value_or(false) &&
                !before.contains(element.text)) {
                device = element.text;
                break;
            }
        }
        if (device.isEmpty()) {
            app.waitFor(QStringLiteral("never shown"), {}, std::chrono::milliseconds(200));
        }
    }
    app.screenshot(QStringLiteral("2-microphone-modal"));
    if (device.isEmpty() || !app.click(device, QStringLiteral("radio")) ||
        !app.waitUntilGone(QStringLiteral("Zurücksetzen"), kButton)) {
        return {};
    }
    return device;
}

bool captureHotkey(E2eApp& app) {
    // The modal opens listening.
    if (!clickTile(app, QStringLiteral("Hotkey")) ||
        !app.waitFor(QStringLiteral("Auf Hotkey lauschen..."), kButton)) {
        app.screenshot(QStringLiteral("2-no-hotkey-modal"));
        ADD_FAILURE() << "no listening hotkey modal";
        return false;
    }
    app.screenshot(QStringLiteral("2-hotkey-modal"));
    if (!app.key(QStringLiteral("ctrl+k")) || !app.waitFor(kCapturedHotkey, QStringLiteral("label"))) {
        app.screenshot(QStringLiteral("2-hotkey-not-captured"));
        ADD_FAILURE() << "not captured";
        return false;
    }
    app.screenshot(QStringLiteral("2-hotkey-captured"));
    return app.click(QStringLiteral("Speichern"), kButton) && app.waitUntilGone(QStringLiteral("Speichern"), kButton) &&
           app.waitFor(kCapturedHotkey, kButton);
}

// Whether the theme button is the chosen one, once it is or after a short wait (the screen rebuilds).
bool themeChosen(E2eApp& app, const QString& tooltip) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto button = app.find(tooltip, kButton);
        if (button && button->checked.value_or(false)) {
            return true;
        }
        app.waitFor(QStringLiteral("never shown"), {}, std::chrono::milliseconds(200));
    }
    return false;
}

// Whether the switch tile shows "on", once it shows `expected` or after a short wait.
bool switchOn(E2eApp& app, const QString& title, bool expected = true) {
    app.reveal(title, kButton);
    bool on = false;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto tile = app.find(title, kButton);
        on = tile && tile->checked.value_or(false);
        if (on == expected) {
            break;
        }
        app.waitFor(QStringLiteral("never shown"), {}, std::chrono::milliseconds(200));
    }
    return on;
}

} // namespace

// Flow 4: each setting changed through the settings screen is what the screens show after a restart.
TEST_F(SettingsE2e, EverySettingSurvivesARestart) {
    E2eApp app(QStringLiteral("settings"));
    app.chooseServer(qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"));
    app.storeSettings(E2eApp::firstStartSettings());
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(talvo::e2e::signUpThroughScreens(app, talvo::e2e::newAccount(QStringLiteral("Sven Stellmann")), QStringLiteral("1")))
        << app.output().toStdString();

    // First run: change everything.
    ASSERT_TRUE(openSettings(app));
    const double lightBrightness = app.brightness();
    app.screenshot(QStringLiteral("2-settings-before"));
    ASSERT_TRUE(tap(app, QStringLiteral("Dunkel"), kButton));
    ASSERT_TRUE(themeChosen(app, QStringLiteral("Dunkel")));
    for (const ModalChoice& choice : kModalChoices) {
        SCOPED_TRACE(choice.tile.toStdString());
        ASSERT_TRUE(chooseInModal(app, choice.tile, choice.item));
        EXPECT_TRUE(app.waitForTileText(choice.tile, choice.item));
    }
    for (const QString& title : kSwitches) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(clickTile(app, title));
        EXPECT_TRUE(switchOn(app, title));
    }
    const QString microphone = pickMicrophone(app);
    ASSERT_FALSE(microphone.isEmpty()) << "no device listed in the microphone modal";
    EXPECT_TRUE(app.waitForTileText(QStringLiteral("Mikrofon"), microphone));
    ASSERT_TRUE(captureHotkey(app)) << app.output().toStdString();
    app.screenshot(QStringLiteral("2-settings-changed"));
    app.stop();

    // Second run, same HOME and keyring: signed in at once, and the settings screen shows every choice.
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    ASSERT_TRUE(openSettings(app)) << app.output().toStdString();
    app.screenshot(QStringLiteral("3-after-restart"));
    EXPECT_TRUE(themeChosen(app, QStringLiteral("Dunkel")));
    EXPECT_LT(app.brightness(), lightBrightness / 2) << "the window does not look dark";
    for (const ModalChoice& choice : kModalChoices) {
        EXPECT_TRUE(app.waitForTileText(choice.tile, choice.item)) << choice.tile.toStdString();
    }
    for (const QString& title : kSwitches) {
        EXPECT_TRUE(switchOn(app, title)) << title.toStdString();
    }
    EXPECT_TRUE(app.waitForTileText(QStringLiteral("Mikrofon"), microphone));
    EXPECT_TRUE(app.reveal(kCapturedHotkey, kButton));

    // Undo what makes screenshots unreadable without a compositor, reset the microphone, choose the compact view.
    ASSERT_TRUE(clickTile(app, QStringLiteral("Durchscheinendes Fenster")));
    ASSERT_TRUE(chooseInModal(app, QStringLiteral("Mikrofon"), QStringLiteral("Zurücksetzen"), kButton));
    EXPECT_TRUE(app.waitForTileText(QStringLiteral("Mikrofon"), QStringLiteral("Standard")));
    ASSERT_TRUE(tap(app, QStringLiteral("Hell"), kButton));
    ASSERT_TRUE(themeChosen(app, QStringLiteral("Hell")));
    ASSERT_TRUE(chooseInModal(app, QStringLiteral("Ansicht"), QStringLiteral("Kompakt")));
    EXPECT_TRUE(app.waitForTileText(QStringLiteral("Ansicht"), QStringLiteral("Kompakt")));
    // The window keeps its size while the settings are shown.
    EXPECT_EQ(app.windowSize(), E2eApp::pixelsFor(QSize(450, 600)));
    app.screenshot(QStringLiteral("4-settings-reset"));
    app.stop();

    // Third run: the home page comes up compact; the settings show the light theme and no microphone.
    ASSERT_TRUE(app.start());
    EXPECT_TRUE(app.waitForWindowSize(QSize(320, 120)));
    app.screenshot(QStringLiteral("5-compact-after-restart"));
    ASSERT_TRUE(openSettings(app)) << app.output().toStdString();
    EXPECT_TRUE(app.waitForWindowSize(QSize(450, 600)));
    EXPECT_TRUE(themeChosen(app, QStringLiteral("Hell")));
    EXPECT_TRUE(app.waitForTileText(QStringLiteral("Ansicht"), QStringLiteral("Kompakt")));
    EXPECT_TRUE(app.waitForTileText(QStringLiteral("Mikrofon"), QStringLiteral("Standard")));
    EXPECT_FALSE(switchOn(app, QStringLiteral("Durchscheinendes Fenster"), false));
    EXPECT_TRUE(switchOn(app, QStringLiteral("Immer im Vordergrund")));
    app.screenshot(QStringLiteral("6-settings-final"));
}
