// The settings screen against the real settings bloc and the platform's preferences store.
#include "screen_fixture.h"

#include "talvo_app/apps/talvo_app.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/i18n/ui_language.h"
#include "talvo_app/pages/account/account_tile.h"
#include "talvo_app/pages/settings/change_hotkeys_modal.h"
#include "talvo_app/pages/settings/info_page.h"
#include "talvo_app/pages/settings/settings_page.h"
#include "talvo_app/pages/settings/supported_devices_tile.h"
#include "talvo_app/utils/logical_keys.h"
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"
#include "talvo_app/widgets/licenses/licenses_page.h"
#include "talvo_app/widgets/login/welcome_talvo.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/buttons/tappable_chip.h"
#include "orvel_components/base/tappable.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_frame/desktop_container.h"
#include "talvo_server/user_bloc.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QUuid>
#include <QVBoxLayout>

using namespace talvo;
using namespace talvo::testing;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace talvo {
// Readable failures: the stored JSON form.
inline void PrintTo(const AppSettings& settings, std::ostream* os) {
    *os << settings.toData().toCompactJson().toStdString();
}
} // namespace talvo

namespace {

// Returns the first visible widget of type T below `root`, at any depth, whose accessible name
// matches exactly, or nullptr when none does; tests use accessible names to find chips and
// tappables that have no title label.
template <typename T>
T* findNamed(QWidget* root, const QString& accessibleName) {
    for (T* widget : root->findChildren<T*>()) {
        if (widget->accessibleName() == accessibleName && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Matches on the button's own label text and skips hidden buttons, so a button left over from a
// closed modal is not picked; nullptr when nothing matches, which click() then rejects through its
// assertion.
orvel::Button* buttonLabelled(QWidget* root, const QString& label) {
    for (auto button : root->findChildren<orvel::Button*>()) {
        if (button->label() == label && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

// Builds the key event with a native scan code and no text, then sends it straight to `target`, so
// it arrives even without keyboard focus; `autoRepeat` lets a test send a held key's repeated
// press. Draining afterwards lets whatever the widget queues in response run before the next key.
void sendKey(QWidget* target, QEvent::Type type, int key, quint32 scanCode, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
    drainEvents();
}

// Each test gets a German 450x600 window whose home is a holder widget inside providers for the
// settings, dictation and HID blocs, plus a recording root navigator that collects every page the
// screen pushes.
class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh random prefix gives each test its own keys in the platform preferences, so
        // values stored by one test or an earlier run never reach another.
        prefix = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        settings = AppSettingsBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(prefix));
        // Lets the new bloc load from the store before the page is built or current() dereferences
        // its value.
        drainEvents();
        // German locale, so all titles the tests look for are the German ones.
        app = std::make_unique<orvel::App>(orvel::Brightness::light, QLocale(QLocale::German), nullptr);
        app->resize(450, 600);
        holder = new QWidget;
        new QVBoxLayout(holder);
        holder->layout()->setContentsMargins(0, 0, 0, 0);
        // The dictation bloc talks to a backend port with no listener, so nothing in these tests
        // depends on a server.
        dictation.make(settings, unreachableBackend());
        app->setHome(orvel::MultiBlocProvider::build({orvel::BlocDefiner(settings), orvel::BlocDefiner(dictation.bloc),
                                                      orvel::BlocDefiner(dictation.hid)}, holder));
        // Pushed pages are parented to the window and collected in `navigator->pages`; tests read
        // the last entry to reach the page a tap opened.
        navigator = std::make_shared<RecordingNavigator>(app.get());
        orvel::Routing::setRootNavigator(navigator);
        // Parks the pointer far outside the window, so no widget starts out hovered.
        QCursor::setPos(QPoint(5000, 5000));
    }
    void TearDown() override {
        // The root navigator is cleared before the window goes, since it keeps a raw pointer to
        // that window.
        orvel::Routing::setRootNavigator(nullptr);
        app.reset();
        // Processes what destroying the window leaves queued, before the next test builds its own.
        drainEvents();
    }

    // Adds the page to the holder's layout, shows the window and makes it active; the active
    // window is what lets focus checks, such as the hotkey card having the keyboard, succeed.
    SettingsPage* show(SettingsPage* page) {
        holder->layout()->addWidget(page);
        app->show();
        QApplication::setActiveWindow(app.get());
        drainEvents();
        return page;
    }
    SettingsPage* signedOutPage() {
        // The overview callback only counts calls, so a test can check how many ways out were
        // taken.
        return show(SettingsPage::signedOut([this] { ++toOverview; }, holder));
    }
    // The signed-in body without the sections that need a signed-in user.
    SettingsPage* dictationPage() {
        // Only `signedIn` is set; the rest of the options keep their defaults.
        SettingsPageOptions options;
        options.signedIn = true;
        return show(new SettingsPage(options, holder));
    }
    // Dereferences the bloc's current value, so it relies on SetUp having let the bloc load.
    const AppSettings& current() { return *settings->appSettings().value(); }
    bool waitFor(const std::function<bool(const AppSettings&)>& condition) {
        // Runs the event loop until the condition holds for the latest settings; it returns false
        // on runUntil's timeout, which callers turn into a failed assertion.
        return runUntil([&] { return condition(current()); });
    }
    // What a fresh start of the application reads back from the preferences.
    AppSettings reloaded() {
        // A second bloc over the same prefix reads only what reached the preferences store, not
        // what the first bloc holds in memory.
        auto fresh = AppSettingsBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(prefix));
        // Stops as soon as the fresh bloc holds anything but the defaults; when the stored
        // settings equal the defaults, it waits out the full 1500 ms and then returns the
        // defaults.
        runUntil([&] { return fresh->appSettings().value() != AppSettings::defaults(); }, std::chrono::milliseconds(1500));
        drainEvents();
        return *fresh->appSettings().value();
    }
    QStringList sectionTitles(SettingsPage* page) {
        QStringList titles;
        // Titles in the page's own section order, so comparing against a list also checks the
        // order.
        for (SettingsSection* section : page->sections()) {
            titles << section->title();
        }
        return titles;
    }

    QString prefix;
    std::shared_ptr<AppSettingsBloc> settings;
    std::unique_ptr<orvel::App> app;
    QWidget* holder = nullptr;
    std::shared_ptr<RecordingNavigator> navigator;
    DictationParts dictation;
    // Counts calls of the signed-out page's overview callback.
    int toOverview = 0;
};

} // namespace

// Signed out: four sections in a fixed order, the expected tiles present, no dictation tiles, and
// both the brand button and the back button calling the overview callback.
TEST_F(SettingsPageTest, SignedOutShowsAppFurtherAndUpdatesAndBothWaysOutLeadToTheOverview) {
    SettingsPage* page = signedOutPage();
    EXPECT_EQ(sectionTitles(page), (QStringList{QStringLiteral("App"), QStringLiteral("Desktop"),
                                                QStringLiteral("Weiteres"), QStringLiteral("Updates")}));
    EXPECT_EQ(page->container()->page()->header()->titleLabel()->text(), QStringLiteral("Einstellungen"));
    for (const QString& title :
         {QStringLiteral("Erscheinungsbild"), QStringLiteral("Ansicht"),
          QStringLiteral("Immer im Vordergrund"), QStringLiteral("Durchscheinendes Fenster"),
          QStringLiteral("Sprache"), QStringLiteral("Info"), QStringLiteral("Nutzungsbedingungen"),
          QStringLiteral("Datenschutzerklärung"), QStringLiteral("Impressum"), QStringLiteral("Lizenzen"),
          QStringLiteral("Erweiterte Einstellungen"), QStringLiteral("Über uns"),
          QStringLiteral("Nach Updates suchen")}) {
        EXPECT_NE(tileTitled(page, title), nullptr) << title.toStdString();
    }
    EXPECT_EQ(tileTitled(page, QStringLiteral("Hotkey")), nullptr) << "no dictation settings while signed out";
    EXPECT_EQ(page->container()->header()->brandButton()->tooltipText(), QStringLiteral("Zur Startseite"));
    // Brand button and back button each call the callback once, hence the expected count of 2
    // below.
    click(page->container()->header()->brandButton());
    click(page->container()->page()->header()->backButton());
    EXPECT_EQ(toOverview, 2);
    screenshot(app.get(), QStringLiteral("settings-signed-out-light"));
    // The frame takes its brightness when it is built: the shell builds the page again.
    app->setBrightness(orvel::Brightness::dark);
    // Deleting the page also takes it out of the holder's layout, so the rebuilt page is the only
    // one shown.
    delete page;
    signedOutPage();
    screenshot(app.get(), QStringLiteral("settings-signed-out-dark"));
}

// Changes each app setting through its tile, checks the bloc after each step, then compares the
// whole result with the defaults plus exactly those changes, both in memory and as read back from
// the store.
TEST_F(SettingsPageTest, EveryAppSettingChangedThroughItsTileIsStoredAndSurvivesARestart) {
    SettingsPage* page = dictationPage();

    click(findNamed<orvel::SimpleTappable>(page, QStringLiteral("Dunkel")));
    // Storing is asynchronous, so the test waits for the bloc instead of checking right after the
    // tap.
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.themeMode == AppThemeMode::dark; }));
    // One more drain lets the chips take the new value before their `selected` property is read.
    drainEvents();
    EXPECT_TRUE(findNamed<orvel::SimpleTappable>(page, QStringLiteral("Dunkel"))->property("selected").toBool());
    EXPECT_FALSE(findNamed<orvel::SimpleTappable>(page, QStringLiteral("Wie das System"))->property("selected").toBool());

    // The view: the modal marks the current choice and cannot choose it again; dismissing changes nothing.
    click(tileTitled(page, QStringLiteral("Ansicht")));
    orvel::ModalOverlay* modal = openModal(app.get());
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(showsText(modal, QStringLiteral("Ansicht auswählen")));
    ASSERT_NE(tileTitled(modal, QStringLiteral("Standard")), nullptr);
    // The tile of the current choice is disabled and carries a child named "selected" as its check
    // mark.
    EXPECT_FALSE(tileTitled(modal, QStringLiteral("Standard"))->isTapEnabled());
    EXPECT_NE(findNamed<QWidget>(tileTitled(modal, QStringLiteral("Standard")), QStringLiteral("selected")), nullptr);
    EXPECT_TRUE(showsText(modal, QStringLiteral("reduzierte Ansicht, platzsparend")));
    QTest::keyClick(modal, Qt::Key_Escape);
    // Escape closes the overlay asynchronously, so the test waits for no visible overlay before
    // checking that the view is unchanged.
    ASSERT_TRUE(runUntil([&] { return openModal(app.get()) == nullptr; }));
    EXPECT_EQ(current().homePageType, HomePageType::expanded);
    click(tileTitled(page, QStringLiteral("Ansicht")));
    // The modal is looked up again, since the first one was dismissed.
    click(tileTitled(openModal(app.get()), QStringLiteral("Kompakt")));
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.homePageType == HomePageType::small; }));
    // The tile is looked up anew on each pass rather than held, so the check does not rest on a
    // pointer the change might replace.
    ASSERT_TRUE(runUntil([&] { return tileTitled(page, QStringLiteral("Ansicht")) && showsText(page, QStringLiteral("Kompakt")); }));

    // One tap turns the switch on; the translucency tap below turns its switch off.
    click(tileTitled(page, QStringLiteral("Immer im Vordergrund")));
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.floating; }));
    drainEvents();
    click(tileTitled(page, QStringLiteral("Durchscheinendes Fenster")));
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return !s.translucent; }));
    drainEvents();

    click(tileTitled(page, QStringLiteral("Automatisches Einfügen")));
    ASSERT_TRUE(showsText(openModal(app.get()), QStringLiteral("Einfügemodus auswählen")));
    EXPECT_TRUE(showsText(openModal(app.get()), QStringLiteral("Fügt den Text Buchstabe für Buchstabe an der aktuellen "
                                                               "Cursorposition ein. (Legacy-Methode)")));
    click(tileTitled(openModal(app.get()), QStringLiteral("Keines")));
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.autoPasteType == AutoPasteType::none; }));
    drainEvents();

    click(tileTitled(page, QStringLiteral("Sprachmodus")));
    ASSERT_TRUE(showsText(openModal(app.get()), QStringLiteral("Sprachmodus auswählen")));
    click(tileTitled(openModal(app.get()), QStringLiteral("Deutsch")));
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.languageMode == LanguageMode::german; }));
    drainEvents();

    // The post-processing switch lives on its own page.
    click(tileTitled(page, QStringLiteral("Erweiterte Einstellungen")));
    // The tap pushes the page through the root navigator, so it must be the last recorded page.
    ASSERT_FALSE(navigator->pages.isEmpty());
    QWidget* advanced = navigator->pages.last();
    auto advancedContainer = findOne<DesktopContainer>(advanced);
    ASSERT_NE(advancedContainer, nullptr);
    EXPECT_EQ(advancedContainer->page()->header()->titleLabel()->text(), QStringLiteral("Erweiterte Einstellungen"));
    click(tileTitled(advanced, QStringLiteral("Transkript Post-Processing")));
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return !s.enablePostProcessing; }));
    // The back button hides the pushed page; the visibility check below is how the test sees it
    // closed.
    click(advancedContainer->page()->header()->backButton());
    EXPECT_FALSE(advanced->isVisible()) << "its back button closes the page";

    // Built from the defaults plus exactly the seven changes made above, so any other field that
    // changed makes both comparisons fail; PrintTo shows both sides as stored JSON.
    AppSettings expected = AppSettings::defaults();
    expected.themeMode = AppThemeMode::dark;
    expected.homePageType = HomePageType::small;
    expected.floating = true;
    expected.translucent = false;
    expected.autoPasteType = AutoPasteType::none;
    expected.languageMode = LanguageMode::german;
    expected.enablePostProcessing = false;
    EXPECT_EQ(current(), expected);
    // The reloaded copy proves the changes reached the preferences store, not just the bloc.
    EXPECT_EQ(reloaded(), expected);
}

// Captures a key combination and saves it, checks that reset shows the default without storing it,
// and that reset followed by save stores the default.
TEST_F(SettingsPageTest, HotkeyCaptureSavesResetsAndDismisses) {
    SettingsPage* page = dictationPage();
    // The default hotkey shows as a chip on the page before anything is changed.
    EXPECT_NE(findNamed<orvel::TappableChip>(page, QStringLiteral("Win (Rechts)")), nullptr);

    click(tileTitled(page, QStringLiteral("Hotkey")));
    ASSERT_NE(openModal(app.get()), nullptr);
    auto area = findOne<HotkeyInputArea>(app.get());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(showsText(openModal(app.get()), ChangeHotkeysModal::title()));
    EXPECT_TRUE(area->isListeningShown()) << "the modal starts listening at once";
    EXPECT_TRUE(area->hasFocus()) << "the capture card has the keyboard";
    auto pulse = findOne<PulsingIcon>(area);
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->isPulsing());
    screenshot(app.get(), QStringLiteral("hotkey-modal-listening-light"));

    // Press Control, press K, a repeated K, then release both: the repeat must not add K a second
    // time, so the shown combination holds just the two keys.
    sendKey(area, QEvent::KeyPress, Qt::Key_Control, 37);
    sendKey(area, QEvent::KeyPress, Qt::Key_K, 45);
    sendKey(area, QEvent::KeyPress, Qt::Key_K, 45, true);
    sendKey(area, QEvent::KeyRelease, Qt::Key_K, 45);
    sendKey(area, QEvent::KeyRelease, Qt::Key_Control, 37);
    EXPECT_EQ(area->shownHotkey(), QStringLiteral("Ctrl (Links) + K"));
    click(buttonLabelled(openModal(app.get()), QStringLiteral("Speichern")));
    // The stored form: two logical keys in the order they were pressed.
    const QList<LogicalKey> ctrlK{{LogicalKeys::controlLeft}, {0x6B}};
    ASSERT_TRUE(waitFor([&](const AppSettings& s) { return s.hotkeys == ctrlK; }));
    ASSERT_TRUE(runUntil([&] { return findNamed<orvel::TappableChip>(page, QStringLiteral("Ctrl (Links) + K")) != nullptr; }));
    // Searched in the whole window, so a leftover pulsing icon anywhere would fail the check.
    EXPECT_EQ(findOne<PulsingIcon>(app.get()), nullptr) << "no animation once the modal is closed";

    // Reset shows the default and stops listening; dismissing keeps what is stored.
    click(tileTitled(page, QStringLiteral("Hotkey")));
    // Opening the modal again builds a new capture area; the old pointer must not be reused.
    area = findOne<HotkeyInputArea>(app.get());
    ASSERT_NE(area, nullptr);
    click(buttonLabelled(openModal(app.get()), QStringLiteral("Zurücksetzen")));
    ASSERT_TRUE(runUntil([&] { return !area->isListeningShown(); }));
    EXPECT_EQ(area->shownHotkey(), QStringLiteral("Win (Rechts)"));
    EXPECT_TRUE(showsText(area, QStringLiteral("Klicken, um das Tastenkürzel festzulegen")));
    EXPECT_EQ(findOne<PulsingIcon>(area), nullptr);
    screenshot(app.get(), QStringLiteral("hotkey-modal-reset-light"));
    // Escape after reset dismisses without saving, so the stored combination must still be Ctrl+K.
    QTest::keyClick(openModal(app.get()), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return openModal(app.get()) == nullptr; }));
    drainEvents();
    EXPECT_EQ(current().hotkeys, ctrlK);

    // Tapping the card starts listening again; reset and save stores the default.
    click(tileTitled(page, QStringLiteral("Hotkey")));
    area = findOne<HotkeyInputArea>(app.get());
    click(buttonLabelled(openModal(app.get()), QStringLiteral("Zurücksetzen")));
    ASSERT_TRUE(runUntil([&] { return !area->isListeningShown(); }));
    // Tapping the card after reset starts listening again.
    click(area);
    ASSERT_TRUE(runUntil([&] { return area->isListeningShown(); }));
    sendKey(area, QEvent::KeyPress, Qt::Key_F5, 71);
    // F5 is ignored while listening, so the card still shows the default that reset put there.
    EXPECT_EQ(area->shownHotkey(), QStringLiteral("Win (Rechts)")) << "F5 is no hotkey key";
    click(buttonLabelled(openModal(app.get()), QStringLiteral("Speichern")));
    // Saving right after reset stores the single default key, and the reload checks it reached the
    // store.
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.hotkeys == QList<LogicalKey>{LogicalKey::metaRight()}; }));
    EXPECT_EQ(reloaded().hotkeys, QList<LogicalKey>{LogicalKey::metaRight()});
}

// Uses the devices the dictation bloc lists; skips rather than fails when none appear within three
// seconds.
TEST_F(SettingsPageTest, MicrophonePickRefreshAndReset) {
    // The devices come from the dictation bloc, which lists the PulseAudio sources of scripts/test.
    if (!runUntil([&] { return !dictation.bloc->inputDevices().value().isEmpty(); }, std::chrono::seconds(3))) {
        GTEST_SKIP() << "no audio input devices (scripts/test starts PulseAudio with a pipe microphone)";
    }
    // The last listed device is the one picked, which need not be the current default.
    const InputDevice wanted = dictation.bloc->inputDevices().value().last();
    int deliveries = 0;
    // Counts every delivery of the device list from here on, so the test can see reloads the modal
    // triggers.
    auto counting = dictation.bloc->inputDevices().listen([&](const QList<InputDevice>&) { ++deliveries; });
    AppSettings stored = current();
    // An id that matches no listed device, stored and awaited before the page is built, so the
    // page starts from a missing device.
    stored.inputDeviceId = QStringLiteral("unplugged");
    orvel::testing::await(settings->updateAppSettings(stored));
    SettingsPage* page = dictationPage();
    auto mic = [&] { return tileTitled(page, QStringLiteral("Mikrofon")); };
    ASSERT_NE(mic(), nullptr);
    EXPECT_TRUE(showsText(mic(), QStringLiteral("Standard"))) << "a stored device that is not present";

    click(mic());
    orvel::ModalOverlay* modal = openModal(app.get());
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(runUntil([&] { return tileTitled(modal, wanted.label) != nullptr; }));
    // With the stored device absent, no tile in the list carries the check mark.
    EXPECT_EQ(findNamed<QWidget>(modal, QStringLiteral("selected")), nullptr) << "no check mark for an absent device";
    ASSERT_TRUE(runUntil([&] { return deliveries >= 2; })) << "opening the modal reloads the devices";
    click(tileTitled(modal, wanted.label));
    ASSERT_TRUE(waitFor([&](const AppSettings& s) { return s.inputDeviceId == wanted.id; }));
    ASSERT_TRUE(runUntil([&] { return mic() && showsText(mic(), wanted.label); }));

    click(mic());
    modal = openModal(app.get());
    ASSERT_TRUE(runUntil([&] { return tileTitled(modal, wanted.label) != nullptr; }));
    // Now the chosen device's tile carries the check mark child.
    EXPECT_NE(findNamed<QWidget>(tileTitled(modal, wanted.label), QStringLiteral("selected")), nullptr);
    screenshot(app.get(), QStringLiteral("microphone-modal-light"));
    drainEvents();
    // Counts from here, so only deliveries caused by the refresh button satisfy the wait below.
    const int before = deliveries;
    click(buttonLabelled(modal, QStringLiteral("Aktualisieren")));
    ASSERT_TRUE(runUntil([&] { return deliveries > before; })) << "refresh reloads the devices";
    // Reset clears the stored device and closes the modal in one step; the tile then falls back to
    // showing the default.
    click(buttonLabelled(modal, QStringLiteral("Zurücksetzen")));
    ASSERT_TRUE(runUntil([&] { return openModal(app.get()) == nullptr; })) << "reset closes the modal";
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return !s.inputDeviceId.has_value(); }));
    ASSERT_TRUE(runUntil([&] { return mic() && showsText(mic(), QStringLiteral("Standard")); }));
    EXPECT_FALSE(reloaded().inputDeviceId.has_value());
}

// The tile is built directly over a subject the test controls, so connecting devices is simulated
// by pushing new maps of device keys.
TEST_F(SettingsPageTest, SupportedDevicesTileFollowsTheConnectedDevices) {
    orvel::DataSubject<QMap<QString, bool>> connected{{}};
    SettingsPage* page = show(new SettingsPage({}, holder));
    auto tile = new SupportedDevicesTile(connected, page);
    holder->layout()->addWidget(tile);
    drainEvents();
    EXPECT_TRUE(showsText(tile, QStringLiteral("Kein unterstütztes Diktiergerät erkannt")));
    // One device key alone leaves the tile in its no-device state.
    connected.add({{QStringLiteral("1133:49271"), true}});
    drainEvents();
    EXPECT_TRUE(showsText(tile, QStringLiteral("Kein unterstütztes Diktiergerät erkannt"))) << "an unsupported device";
    // A second key makes the tile ready and adds a chip naming the device; the wait allows for the
    // tile updating on a later turn of the loop.
    connected.add({{QStringLiteral("1133:49271"), true}, {QStringLiteral("2321:3100"), true}});
    ASSERT_TRUE(runUntil([&] { return showsText(tile, QStringLiteral("Bereit zum Diktieren")); }));
    EXPECT_NE(findNamed<orvel::TappableChip>(tile, QStringLiteral("Philips SpeechMike III")), nullptr);
    // An empty map brings the tile back to its no-device text.
    connected.add({});
    ASSERT_TRUE(runUntil([&] { return showsText(tile, QStringLiteral("Kein unterstütztes Diktiergerät erkannt")); }));
}

// Every information tile pushes its page, whose header shows the expected title and whose back
// button hides it; the licences page also opens an entry and needs two backs to close.
TEST_F(SettingsPageTest, InformationTilesOpenTheirPages) {
    SettingsPage* page = signedOutPage();
    const struct {
        QString tile;
        QString title;
    } markdownPages[] = {
        {QStringLiteral("Nutzungsbedingungen"), QStringLiteral("Nutzungsbedingungen")},
        {QStringLiteral("Datenschutzerklärung"), QStringLiteral("Datenschutzerklärung")},
        {QStringLiteral("Impressum"), QStringLiteral("Impressum")},
        {QStringLiteral("Über uns"), QStringLiteral("Über uns")},
    };
    for (const auto& entry : markdownPages) {
        SCOPED_TRACE(entry.tile.toStdString());
        click(tileTitled(page, entry.tile));
        // The recorded QPointer turns null if the page was deleted, which the cast check below
        // then catches.
        auto markdown = qobject_cast<QWidget*>(navigator->pages.last().data());
        ASSERT_NE(dynamic_cast<MarkdownAssetPage*>(markdown), nullptr);
        EXPECT_EQ(findOne<orvel::PageHeader>(markdown)->titleLabel()->text(), entry.title);
        click(findOne<orvel::PageHeader>(markdown)->backButton());
        EXPECT_FALSE(markdown->isVisible()) << "the back button closes the page";
    }

    click(tileTitled(page, QStringLiteral("Lizenzen")));
    auto licenses = dynamic_cast<LicensesPage*>(navigator->pages.last().data());
    ASSERT_NE(licenses, nullptr);
    EXPECT_TRUE(showsText(licenses, QStringLiteral("Talvo")));
    screenshot(app.get(), QStringLiteral("licenses-light"));
    // Tapping a library in the list switches the page to that library's text.
    click(tileTitled(licenses, QStringLiteral("QtKeychain")));
    ASSERT_TRUE(licenses->isShowingEntry());
    EXPECT_TRUE(licenses->shownText().contains(QStringLiteral("BSD"))) << "QtKeychain's copyright names its licence";
    // The first back returns to the list with the page still shown; only the second one hides it.
    click(findOne<orvel::PageHeader>(licenses)->backButton());
    EXPECT_FALSE(licenses->isShowingEntry()) << "back returns to the list first";
    EXPECT_TRUE(licenses->isVisible());
    click(findOne<orvel::PageHeader>(licenses)->backButton());
    EXPECT_FALSE(licenses->isVisible());
}

// Both the signed-out and the signed-in settings open the same info page; the window is made wide
// to check the text column's width limit.
TEST_F(SettingsPageTest, InfoOpensTheWelcomeTextInBothFormsOfTheSettings) {
    app->resize(1200, 700);
    const struct {
        bool signedIn;
        orvel::Brightness brightness;
        QString screenshot;
    } cases[] = {
        {false, orvel::Brightness::light, QStringLiteral("settings-info-light")},
        {true, orvel::Brightness::dark, QStringLiteral("settings-info-dark")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.screenshot.toStdString());
        // The brightness is set before the page is built, since the frame takes it at
        // construction.
        app->setBrightness(entry.brightness);
        SettingsPage* page = entry.signedIn ? dictationPage() : signedOutPage();
        ASSERT_NE(tileTitled(page, QStringLiteral("Info")), nullptr);
        // Signed out, the sections run App, Desktop, Weiteres, Updates, so "Weiteres" is at index
        // 2; the signed-in page has one more section before it, putting it at index 3.
        EXPECT_EQ(page->sections().at(entry.signedIn ? 3 : 2)->title(), QStringLiteral("Weiteres"));
        click(tileTitled(page, QStringLiteral("Info")));
        auto info = dynamic_cast<InfoPage*>(navigator->pages.last().data());
        ASSERT_NE(info, nullptr);
        drainEvents();
        EXPECT_EQ(info->page()->header()->titleLabel()->text(), QStringLiteral("Info"));
        EXPECT_TRUE(showsText(info, QStringLiteral("Willkommen bei Talvo")));
        for (const QString& paragraph : WelcomeTalvoText::paragraphs()) {
            EXPECT_TRUE(showsText(info, paragraph)) << paragraph.left(40).toStdString();
        }
        auto welcome = findOne<WelcomeTalvoText>(info);
        ASSERT_NE(welcome, nullptr);
        // On the 1200 px window the text column stays at most 800 px wide.
        EXPECT_LE(welcome->width(), 800) << "the text column keeps to the content width on a wide window";
        // A header without actions: the brand button leads nowhere and there is no settings button.
        auto header = findOne<DesktopHeader>(info);
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->brandButton()->tooltipText().isEmpty());
        for (auto button : findAll<HeaderTappable>(header, true)) {
            EXPECT_NE(button->tooltipText(), QStringLiteral("Einstellungen"));
        }
        screenshot(app.get(), entry.screenshot);
        click(info->page()->header()->backButton());
        EXPECT_FALSE(info->isVisible()) << "the back button closes the page";
        EXPECT_TRUE(page->isVisible()) << "and the settings are there again";
        // The page is deleted so the next case's page is the only one in the holder.
        delete page;
    }
}

// The account tile at the top of the signed-in settings shows the name and address whole whenever the
// window leaves room for them, and cuts them with an ellipsis at exactly the width it has otherwise.
TEST(AccountTileNames, AreCutOnlyAtTheWidthTheTileHas) {
    // Errors escaping asynchronous work are swallowed during this test; the handler is reset at
    // its end.
    orvel::setUncaughtErrorHandler([](std::exception_ptr) {});
    auto settings = AppSettingsBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(
        QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128)));
    auto navigation = NavigationBloc::create(settings);
    // The user bloc sits on a backend with no listener, so the user shown is only the one the test
    // pushes.
    auto users = UserBloc::create(unreachableBackend());
    const QString longName = QStringLiteral("Maximiliane Alexandra von Hohenzollern-Sigmaringen");
    const struct {
        QString name;
        int windowWidth;
    } cases[] = {{QStringLiteral("Ada Lovelace"), 450}, {longName, 450}, {QStringLiteral("Ada"), 320}, {longName, 320}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name.toStdString() + " at " + std::to_string(entry.windowWidth));
        orvel::AuthUser user;
        user.id = QStringLiteral("u1");
        user.name = entry.name;
        user.email = QStringLiteral("ada@example.org");
        // The user is pushed before the tile is built, so the tile starts with this case's name.
        users->user().add(user);
        drainEvents();
        auto holder = new QWidget;
        // A new window per case, destroyed at the end of the loop body together with its widgets.
        orvel::App app(orvel::Brightness::light, QLocale(QLocale::German),
                       orvel::MultiBlocProvider::build({orvel::BlocDefiner(navigation), orvel::BlocDefiner(users)}, holder));
        auto column = new QVBoxLayout(holder);
        column->addWidget(new AccountTile(holder));
        column->addStretch(1);
        app.resize(entry.windowWidth, 300);
        app.show();
        drainEvents();
        QList<ElidedLabel*> labels = findAll<ElidedLabel>(holder, true);
        // Exactly two visible elided labels: the name and the e-mail address.
        ASSERT_EQ(labels.size(), 2);
        // The name label is whichever of the two holds the name as its full text.
        ElidedLabel* name = labels.first()->fullText() == entry.name ? labels.first() : labels.last();
        ASSERT_EQ(name->fullText(), entry.name);
        const QFontMetrics metrics = name->fontMetrics();
        // When the full name fits the label's width it must be shown whole.
        if (metrics.horizontalAdvance(entry.name) <= name->width()) {
            EXPECT_EQ(name->text(), entry.name);
        } else {
            // Otherwise the shown text ends in an ellipsis character.
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
            // And it is cut no shorter than needed: its width must exceed the label's width minus
            // one 'W'. For example, with a label 200 px wide and a 'W' 12 px wide, the cut text
            // must be wider than 188 px.
            EXPECT_GT(metrics.horizontalAdvance(name->text()), name->width() - metrics.horizontalAdvance(QLatin1Char('W')))
                << "cut shorter than the tile allows: " << name->text().toStdString();
        }
        if (entry.name == longName) {
            EXPECT_NE(name->text(), entry.name);
        } else {
            EXPECT_EQ(name->text(), entry.name) << "a short name is shown whole";
        }
        // The tile never grows past the window, even for the long name.
        EXPECT_LE(findOne<orvel::Tile>(holder)->width(), entry.windowWidth) << "the tile keeps to the window";
        if (entry.windowWidth == 450 && entry.name == longName) {
            screenshot(&app, QStringLiteral("account-tile-long-name"));
        }
    }
    orvel::setUncaughtErrorHandler(nullptr);
}

// Every bundled licence text is longer than 200 characters, each required library and the icon
// font has an entry, and common licences are reachable by name.
TEST(Licenses, EveryLinkedLibraryAndTheIconFontCarryTheirTexts) {
    const QList<LicenseEntry> entries = bundledLicenses();
    QStringList names;
    for (const LicenseEntry& entry : entries) {
        names << entry.name;
        EXPECT_GT(entry.text.size(), 200) << entry.name.toStdString();
    }
    for (const QString& needed : {QStringLiteral("Qt 6 (Core, Gui, Widgets, Network)"), QStringLiteral("QCoro"),
                                  QStringLiteral("QtKeychain"), QStringLiteral("libFLAC"), QStringLiteral("SQLite"),
                                  QStringLiteral("PulseAudio client library"), QStringLiteral("Material Icons (font)")}) {
        EXPECT_TRUE(names.contains(needed)) << needed.toStdString();
    }
    // Copyright files only name the common licences; their texts are bundled too.
    EXPECT_TRUE(bundledCommonLicense(QStringLiteral("LGPL-3")).contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
    // A name that climbs out through parent directories yields empty text.
    EXPECT_TRUE(bundledCommonLicense(QStringLiteral("../../etc/passwd")).isEmpty());
}

// "Sprache": the choice is stored, the screen is rebuilt in the new language at once, and a restart keeps it.
TEST_F(SettingsPageTest, LanguageChoiceSwitchesTheInterfaceAtOnceAndIsKept) {
    // The shell builds its home through a builder, so it can build the screen again once the
    // language changes.
    SettingsTalvoApp shell(settings, nullptr);
    shell.resize(450, 900);
    // Each call builds a fresh provider tree and a fresh signed-out page over the same blocs.
    shell.setHomeBuilder([this] {
        auto content = new QWidget;
        new QVBoxLayout(content);
        content->layout()->setContentsMargins(0, 0, 0, 0);
        auto root =
            orvel::MultiBlocProvider::build({orvel::BlocDefiner(settings), orvel::BlocDefiner(dictation.bloc),
                                             orvel::BlocDefiner(dictation.hid)},
                                            content);
        content->layout()->addWidget(SettingsPage::signedOut([] {}, content));
        return root;
    });
    shell.show();
    drainEvents();
    ASSERT_NE(tileTitled(&shell, QStringLiteral("Sprache")), nullptr)
        << "the test environment's desktop is German";
    // "System" is shown as the current language choice before anything is picked.
    EXPECT_TRUE(showsText(&shell, QStringLiteral("System")));

    click(tileTitled(&shell, QStringLiteral("Sprache")));
    orvel::ModalOverlay* modal = openModal(&shell);
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(showsText(modal, QStringLiteral("Sprache auswählen")));
    for (const QString& choice :
         {QStringLiteral("System"), QStringLiteral("Deutsch"), QStringLiteral("English")}) {
        EXPECT_NE(tileTitled(modal, choice), nullptr) << choice.toStdString();
    }
    click(tileTitled(modal, QStringLiteral("English")));
    // Storing the choice comes first; the rebuilt screen is awaited separately below.
    ASSERT_TRUE(waitFor([](const AppSettings& s) { return s.locale == AppLocale::en; }));
    // The English "Language" tile appears only once the shell has built the screen again.
    ASSERT_TRUE(runUntil([&] { return tileTitled(&shell, QStringLiteral("Language")) != nullptr; }));
    EXPECT_EQ(installedUiLanguage(), QLocale::English);
    for (const QString& title : {QStringLiteral("Appearance"), QStringLiteral("View"),
                                 QStringLiteral("Always on top"), QStringLiteral("Translucent window"),
                                 QStringLiteral("Licences"), QStringLiteral("Check for updates")}) {
        EXPECT_NE(tileTitled(&shell, title), nullptr) << title.toStdString();
    }
    EXPECT_TRUE(showsText(&shell, QStringLiteral("English")));
    // No German tile title may remain after the rebuild.
    EXPECT_EQ(tileTitled(&shell, QStringLiteral("Erscheinungsbild")), nullptr) << "no German left";
    screenshot(&shell, QStringLiteral("settings-english-light"));
    // Waits for the theme update to finish before the dark screenshot is taken.
    QCoro::waitFor(settings->updateAppSettingsBuilder(
        [](const AppSettings& s) { return s.copyWith({.themeMode = AppThemeMode::dark}); }));
    drainEvents();
    screenshot(&shell, QStringLiteral("settings-english-dark"));
    // The stored locale survives a fresh read of the preferences.
    EXPECT_EQ(reloaded().locale, AppLocale::en);

    click(tileTitled(&shell, QStringLiteral("Language")));
    click(tileTitled(openModal(&shell), QStringLiteral("Deutsch")));
    // Switching back to German rebuilds the screen again, installs German and stores the German
    // locale.
    ASSERT_TRUE(runUntil([&] { return tileTitled(&shell, QStringLiteral("Sprache")) != nullptr; }));
    EXPECT_EQ(installedUiLanguage(), QLocale::German);
    EXPECT_EQ(current().locale, AppLocale::de);
}
