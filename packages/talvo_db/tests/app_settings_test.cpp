/*
 * Tests the app settings record and the bloc that holds it. The record tests check the compact
 * JSON that toData writes and the strict decoding in fromData. Decoding needs two required keys,
 * gives defaults for missing or null keys, and throws AppSettingsFormatError for a wrong JSON type
 * or most unknown names. They also cover copyWith and the locale and paste-type helpers. The bloc
 * tests give each test a key-value store under a fresh random prefix and count errors sent to the
 * uncaught-error handler. They pace the event loop with runUntil, drainEvents and await to see
 * what the bloc publishes and what it leaves in QSettings.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_db/app_settings/app_settings_bloc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;

namespace {
// Parses a literal into a JSON value: the object when the text is one, otherwise the document's
// array, so a top-level array reaches fromData as an array rather than failing here.
QJsonValue json(const char* text) {
    const auto doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}
} // namespace

// All eleven keys appear in a fixed order, and input_device_id is written as an explicit null when
// no device is chosen, so both key order and the null are part of the stored format.
TEST(AppSettings, DefaultRecordWritesExactlyElevenKeysInOrder) {
    EXPECT_EQ(AppSettings::defaults().toData().toCompactJson(),
              QByteArray(R"({"theme_mode":"system","locale":"system","home_page_type":"expanded",)"
                         R"("auto_paste_type":"cursorViaClipboard","language_mode":"all","floating":false,)"
                         R"("translucent":true,"hotkeys":[8589934855],"input_device_id":null,)"
                         R"("enable_post_processing":true,"accepted_app_terms":false})"));
}

// Every field is moved off its default, so a field that toData drops or fromData misreads makes
// the comparison fail instead of matching by accident.
TEST(AppSettings, DecodingRoundTripsEveryField) {
    AppSettings s;
    s.themeMode = AppThemeMode::dark;
    s.locale = AppLocale::de;
    s.homePageType = HomePageType::small;
    s.autoPasteType = AutoPasteType::cursorLegacy;
    s.languageMode = LanguageMode::german;
    s.floating = true;
    s.translucent = false;
    // Mixes a plain key code with metaRight so both kinds of key and their order pass through
    // encoding.
    s.hotkeys = {LogicalKey{97}, LogicalKey::metaRight()};
    s.inputDeviceId = QStringLiteral("pipemic");
    s.enablePostProcessing = false;
    s.acceptedAppTerms = true;
    EXPECT_EQ(AppSettings::fromData(s.toData().toObject()), s);
}

// A named decoding case: the JSON text and the expectations to run on the decoded record.
struct DecodeCase {
    const char* name;
    const char* json;
    std::function<void(const AppSettings&)> check;
};

TEST(AppSettings, PartialRecordsTakeTheDefaultsOfMissingKeys) {
    const std::vector<DecodeCase> cases{
        {"only the required keys", R"({"theme_mode":"dark","locale":"system"})",
         [](const AppSettings& s) {
             // Only theme_mode differs, so every other field, locale included, must equal a
             // default-constructed record.
             AppSettings expected;
             expected.themeMode = AppThemeMode::dark;
             EXPECT_EQ(s, expected);
         }},
        {"nulls read as defaults",
         R"({"theme_mode":"light","locale":"en","home_page_type":null,"language_mode":null,"floating":null,)"
         R"("translucent":null,"hotkeys":null,"input_device_id":null,"accepted_app_terms":null,"enable_post_processing":null})",
         [](const AppSettings& s) {
             // A null counts as a missing key: the default comes back, and for hotkeys that is a
             // one-key list holding metaRight.
             EXPECT_EQ(s.homePageType, HomePageType::expanded);
             EXPECT_TRUE(s.translucent);
             EXPECT_EQ(s.hotkeys, QList<LogicalKey>{LogicalKey::metaRight()});
         }},
        {"unknown paste type", R"({"theme_mode":"system","locale":"system","auto_paste_type":"teleport"})",
         [](const AppSettings& s) { EXPECT_EQ(s.autoPasteType, AutoPasteType::cursorViaClipboard); }},
        {"empty hotkeys stay empty", R"({"theme_mode":"system","locale":"system","hotkeys":[]})",
         [](const AppSettings& s) { EXPECT_TRUE(s.hotkeys.isEmpty()); }},
        {"hotkeys in order", R"({"theme_mode":"system","locale":"system","hotkeys":[8589934855,97]})",
         [](const AppSettings& s) {
             // The decoded list keeps the stored order rather than sorting it.
             EXPECT_EQ(s.hotkeys, (QList<LogicalKey>{LogicalKey::metaRight(), LogicalKey{97}}));
         }},
    };
    for (const auto& c : cases) {
        // Tags any failure with the case name, since all cases share one loop.
        SCOPED_TRACE(c.name);
        c.check(AppSettings::fromData(json(c.json)));
    }
    // An undefined JSON value, as when nothing is stored, decodes to the defaults instead of
    // throwing; a top-level array, by contrast, is a broken record.
    EXPECT_EQ(AppSettings::fromData(QJsonValue()), AppSettings::defaults());
}

TEST(AppSettings, AnyBrokenRuleFailsTheWholeRecord) {
    // Each record breaks one rule: a required key missing, an unknown enum name, a value of the
    // wrong JSON type, or a top level that is not an object. A wrong type throws even for
    // auto_paste_type, whose unknown names only fall back to the default.
    const char* broken[] = {
        R"({"locale":"system"})",
        R"({"theme_mode":"system"})",
        R"({"theme_mode":"purple","locale":"system"})",
        R"({"theme_mode":1,"locale":"system"})",
        R"({"theme_mode":"system","locale":"system","home_page_type":"tiny"})",
        R"({"theme_mode":"system","locale":"system","language_mode":"klingon"})",
        R"({"theme_mode":"system","locale":"system","floating":"yes"})",
        R"({"theme_mode":"system","locale":"system","hotkeys":[1.5]})",
        R"({"theme_mode":"system","locale":"system","hotkeys":"8589934855"})",
        R"({"theme_mode":"system","locale":"system","input_device_id":5})",
        R"({"theme_mode":"system","locale":"system","auto_paste_type":3})",
        R"([1,2])",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AppSettings::fromData(json(text)), AppSettingsFormatError);
    }
}

TEST(AppSettings, CopyWithKeepsOrClearsTheInputDevice) {
    AppSettings s;
    s.inputDeviceId = QStringLiteral("mic-1");
    s.locale = AppLocale::de;
    // Fields left out of the change keep their values, the input device included.
    EXPECT_EQ(s.copyWith({.floating = true}).inputDeviceId, QStringLiteral("mic-1"));
    // An explicitly given empty SelectedValue clears the device to nullopt, which differs from
    // leaving the field out.
    EXPECT_EQ(s.copyWith({.inputDeviceId = orvel::SelectedValue<QString>()}).inputDeviceId, std::nullopt);
    EXPECT_EQ(s.copyWith({.inputDeviceId = orvel::SelectedValue<QString>(QStringLiteral("m2"))}).inputDeviceId,
              QStringLiteral("m2"));
    EXPECT_EQ(s.copyWith({.themeMode = AppThemeMode::dark}).locale, AppLocale::de);
}

TEST(AppSettings, LocalesAndPasteNames) {
    const QLocale platform(QLocale::French, QLocale::France);
    // system yields the platform locale passed in, unchanged, while the fixed locales give their
    // own language whatever the platform is.
    EXPECT_EQ(toLocale(AppLocale::system, platform), platform);
    EXPECT_EQ(toLocale(AppLocale::en, platform).language(), QLocale::English);
    EXPECT_EQ(toLocale(AppLocale::de, platform).language(), QLocale::German);
    // A missing name reads as the default paste type; a known name maps to its own value.
    EXPECT_EQ(AutoPasteTypes::parseNullable(std::nullopt), AutoPasteType::cursorViaClipboard);
    EXPECT_EQ(AutoPasteTypes::parseNullable(QStringLiteral("none")), AutoPasteType::none);
}

class AppSettingsBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh random prefix per test keeps one test's stored settings from leaking into
        // another, since QSettings persists between runs.
        prefix = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        store = std::make_shared<orvel::PreferencesKeyValueStore>(prefix);
        // Counts reported errors instead of letting them escape, so a test can wait for one;
        // TearDown removes the handler because it captures this fixture.
        orvel::setUncaughtErrorHandler([this](std::exception_ptr) { ++uncaught; });
    }
    void TearDown() override { orvel::setUncaughtErrorHandler(nullptr); }
    // Reads straight from QSettings under the prefix plus ".app_settings", bypassing the store, to
    // see exactly what was written.
    QString storedText() { return QSettings().value(prefix + QStringLiteral(".app_settings")).toString(); }

    QString prefix;
    std::shared_ptr<orvel::PreferencesKeyValueStore> store;
    int uncaught = 0;
};

TEST_F(AppSettingsBlocTest, NothingStoredPublishesDefaultsTwiceAndWritesNothing) {
    auto bloc = AppSettingsBloc::create(store);
    // A value is available at once, before any load has finished.
    EXPECT_EQ(bloc->appSettings().value(), AppSettings::defaults());
    std::vector<std::optional<AppSettings>> seen;
    auto sub = bloc->appSettings().listen([&](const auto& v) { seen.push_back(v); });
    // Two emissions are expected: the initial value and then the loaded one, which is the defaults
    // again when nothing is stored.
    ASSERT_TRUE(orvel::testing::runUntil([&] { return seen.size() >= 2; }));
    // Draining lets any third emission or a write show up before the checks.
    drainEvents();
    EXPECT_EQ(seen, (std::vector<std::optional<AppSettings>>{AppSettings::defaults(), AppSettings::defaults()}));
    // Loading the defaults does not write them back to storage.
    EXPECT_TRUE(storedText().isEmpty());
    EXPECT_EQ(uncaught, 0);
}

TEST_F(AppSettingsBlocTest, StoredRecordFollowsTheDefaults) {
    await(store->setString(QStringLiteral("app_settings"), QStringLiteral(R"({"theme_mode":"dark","locale":"system"})")));
    auto bloc = AppSettingsBloc::create(store);
    // The stored record loads asynchronously, so the test waits for the dark theme rather than
    // reading right after create.
    ASSERT_TRUE(orvel::testing::runUntil([&] { return bloc->appSettings().value()->themeMode == AppThemeMode::dark; }));
}

TEST_F(AppSettingsBlocTest, BadStoredTextKeepsDefaultsReportsAndStaysUntouched) {
    // One text that is not JSON and one that parses but breaks a rule; both must take the same
    // path.
    for (const QString& bad : {QStringLiteral("not json"), QStringLiteral(R"({"theme_mode":"dark","locale":"system","home_page_type":"huge"})")}) {
        SCOPED_TRACE(bad.toStdString());
        // Reset on every pass because the fixture's counter spans the whole loop.
        uncaught = 0;
        await(store->setString(QStringLiteral("app_settings"), bad));
        auto bloc = AppSettingsBloc::create(store);
        // Exactly one error reaches the uncaught handler for each bad record.
        ASSERT_TRUE(orvel::testing::runUntil([&] { return uncaught == 1; }));
        EXPECT_EQ(bloc->appSettings().value(), AppSettings::defaults());
        // The bad text stays in storage as it was, not overwritten with defaults.
        EXPECT_EQ(storedText(), bad);
    }
}

TEST_F(AppSettingsBlocTest, UpdatePublishesBeforeItStores) {
    auto bloc = AppSettingsBloc::create(store);
    drainEvents();
    const AppSettings changed = AppSettings::defaults().copyWith({.floating = true});
    // The new value is published synchronously, before the returned task has finished storing it.
    auto task = bloc->updateAppSettings(changed);
    EXPECT_EQ(bloc->appSettings().value(), changed);
    await(std::move(task));
    // The stored text decodes back to the same record.
    EXPECT_EQ(AppSettings::fromData(QJsonDocument::fromJson(storedText().toUtf8()).object()), changed);

    // The builder receives the current value, so floating from the earlier update survives the
    // theme change.
    await(bloc->updateAppSettingsBuilder([](const AppSettings& s) { return s.copyWith({.themeMode = AppThemeMode::light}); }));
    EXPECT_EQ(bloc->appSettings().value()->themeMode, AppThemeMode::light);
    EXPECT_TRUE(bloc->appSettings().value()->floating);
}

TEST_F(AppSettingsBlocTest, BuilderFollowsTheProvidedBloc) {
    auto bloc = AppSettingsBloc::create(store);
    auto* host = new QWidget;
    // The builder under host finds the bloc through this provider; its label shows the enum name
    // of the theme.
    orvel::BlocProvider provider(orvel::BlocDefiner(bloc), host);
    AppSettingsBuilder builder(host, [](QWidget* parent, const std::optional<AppSettings>& s) {
        return new QLabel(orvel::enumName(s->themeMode), parent);
    });
    // Lets the builder make its first widget before the update.
    drainEvents();
    await(bloc->updateAppSettings(AppSettings::defaults().copyWith({.themeMode = AppThemeMode::dark})));
    // The update reaches the builder through the event loop, so it is drained before the label is
    // read.
    drainEvents();
    EXPECT_EQ(builder.findChild<QLabel*>()->text(), QStringLiteral("dark"));
}
