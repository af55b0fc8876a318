// The interface language (German or English) and the locale's forms of dates and durations.
#include "talvo_app/i18n/locale_format.h"
#include "talvo_app/i18n/ui_language.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace talvo;

namespace {

// One case: the stored language choice, the platform locale's name and the interface language
// expected.
struct LocaleCase {
    AppLocale choice;
    const char* platform;
    QLocale::Language expected;
};

// With the system choice, every de_ locale gives German and anything else, including the C locale,
// gives English; an explicit de or en choice ignores the platform.
TEST(UiLanguage, SystemFollowsTheDesktopGermanForGermanLocalesEnglishOtherwise) {
    const LocaleCase cases[] = {
        {AppLocale::system, "de_DE", QLocale::German},  {AppLocale::system, "de_AT", QLocale::German},
        {AppLocale::system, "de_CH", QLocale::German},  {AppLocale::system, "fr_FR", QLocale::English},
        {AppLocale::system, "en_GB", QLocale::English}, {AppLocale::system, "C", QLocale::English},
        {AppLocale::de, "fr_FR", QLocale::German},      {AppLocale::en, "de_DE", QLocale::English},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uiLocale(c.choice, QLocale(QString::fromLatin1(c.platform))).language(), c.expected)
            << c.platform << " " << static_cast<int>(c.choice);
    }
    // A German locale keeps its country's forms (de_AT writes its dates as Austria does).
    EXPECT_EQ(uiLocale(AppLocale::system, QLocale(QStringLiteral("de_AT"))).territory(), QLocale::Austria);
}

TEST(UiLanguage, EnglishTranslatesTheGermanSourceTextsAndGermanRestoresThem) {
    const char* context = "RecordStatus";
    const char* source = "Aufnahme beendet";
    // The translator is installed for the whole process, so it affects every later translate call
    // in the test run.
    installUiLanguage(QLocale(QLocale::English));
    EXPECT_EQ(installedUiLanguage(), QLocale::English);
    EXPECT_EQ(QCoreApplication::translate(context, source), QStringLiteral("Recording finished"));
    EXPECT_EQ(
        QCoreApplication::translate("RecordStatus", "Klicken Sie auf die Aufnahme-Schaltfläche oder halten "
                                                    "Sie %1 gedrückt, um die Transkription zu starten")
            .arg(QStringLiteral("Strg+Alt")),
        QStringLiteral("Click the record button or hold Strg+Alt to start transcribing"));
    // Returns false when the language does not change, even though the territory differs; true
    // when it does change.
    EXPECT_FALSE(installUiLanguage(QLocale(QLocale::English, QLocale::UnitedKingdom)))
        << "same language, no change";
    // Switching back to German ends the test with the German source texts shown again.
    EXPECT_TRUE(installUiLanguage(QLocale(QLocale::German, QLocale::Austria)));
    EXPECT_EQ(QCoreApplication::translate(context, source), QString::fromUtf8(source));
}

TEST(LocaleFormat, DatesAndDurationsInTheLanguagesForm) {
    // A fixed local date and time, so the expected texts do not depend on when the test runs.
    const QDateTime at(QDate(2026, 12, 21), QTime(15, 59, 30), Qt::LocalTime);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Below a minute the duration is in seconds with one decimal and the locale's decimal mark
    // (13,400 ms gives "13,4 s" or "13.4 s"); from a minute on it is minutes and seconds, with
    // 125,000 ms giving "2:05 min"; an hour stays in minutes as "60:00 min".
    const struct {
        // References to the two locales above, which outlive the array.
        const QLocale& locale;
        qint64 milliseconds;
        const char* duration;
    } durations[] = {
        {german, 13'400, "13,4 s"},  {english, 13'400, "13.4 s"},   {german, 800, "0,8 s"},
        {english, 59'940, "59.9 s"}, {german, 125'000, "2:05 min"}, {english, 3'600'000, "60:00 min"},
    };
    for (const auto& d : durations) {
        EXPECT_EQ(durationText(d.milliseconds, d.locale), QString::fromUtf8(d.duration)) << d.milliseconds;
    }
    EXPECT_EQ(dateTimeText(at, german), QStringLiteral("21.12.2026, 15:59"));
    // Qt writes the English time with a narrow no-break space before "PM" where CLDR has one.
    QString englishText = dateTimeText(at, english);
    // The narrow no-break space becomes a plain space, so the comparison holds whether or not Qt
    // writes one.
    englishText.replace(QChar(0x202F), QLatin1Char(' '));
    EXPECT_EQ(englishText, QStringLiteral("12/21/2026, 3:59 PM"));
    // The same instant, given in UTC, must come out as the same local text.
    EXPECT_EQ(dateTimeText(at.toUTC(), german), QStringLiteral("21.12.2026, 15:59")) << "shown in local time";
    EXPECT_EQ(dateText(at.date(), german), QStringLiteral("21.12.2026"));
}

} // namespace
