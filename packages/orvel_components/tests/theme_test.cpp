/*
 * Tests that component texts are English only for English locales and German for every other
 * locale, that both text sets are complete, and that old language codes are mapped to current
 * ones. It also checks that an App replaces an unsupported locale with German while its children
 * read texts from the App's locale. Finally it checks that switching brightness recolours a whole
 * window tree, using painted pixels and a label's palette.
 */
#include "test_window.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_components/themes/app.h"

#include "orvel_testing/event_loop.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::near;
using orvel::testing::pixelAt;

// The table covers two English regions, two German regions, other languages and the "C" locale,
// and every row that is not English expects the German text.
TEST(ComponentsLocalizations, EnglishOnlyForEnglishGermanOtherwise) {
    const struct {
        const char* locale;
        const char* close;
    } cases[] = {
        {"en_US", "Close"}, {"en_GB", "Close"}, {"de_DE", "Schließen"}, {"de_AT", "Schließen"},
        {"fr_FR", "Schließen"}, {"he_IL", "Schließen"}, {"C", "Schließen"},
    };
    for (const auto& c : cases) {
        // Adds the locale to any failure message, so the failing row can be told apart.
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(ComponentsLocalizations::forLocale(QLocale(QString::fromLatin1(c.locale))).close, QString::fromUtf8(c.close));
    }
}

// Whole lists are compared, so a missing, empty or swapped field appears in one diff instead of
// failing silently.
TEST(ComponentsLocalizations, BothTextSetsAreComplete) {
    const auto& en = ComponentsLocalizations::english();
    const auto& de = ComponentsLocalizations::german();
    EXPECT_EQ(QStringList({en.close, en.cancel, en.confirmAction, en.deleteText, en.select, en.refresh, en.ok, en.done, en.reset}),
              QStringList({QStringLiteral("Close"), QStringLiteral("Cancel"), QStringLiteral("Confirm action"),
                           QStringLiteral("Delete"), QStringLiteral("Select"), QStringLiteral("Refresh"),
                           QStringLiteral("Ok"), QStringLiteral("Done"), QStringLiteral("Reset")}));
    EXPECT_EQ(QStringList({de.close, de.cancel, de.confirmAction, de.deleteText, de.select, de.refresh, de.ok, de.done, de.reset}),
              QStringList({QStringLiteral("Schließen"), QStringLiteral("Abbrechen"), QStringLiteral("Aktion bestätigen"),
                           QStringLiteral("Löschen"), QStringLiteral("Auswählen"), QStringLiteral("Aktualisieren"),
                           QStringLiteral("OK"), QStringLiteral("Fertig"), QStringLiteral("Zurücksetzen")}));
}

// Covers both old codes ("iw" becomes "he", "in" becomes "id") and an upper-case code that comes
// back in lower case.
TEST(ComponentsLocalizations, DeprecatedLanguageCodesAreReplaced) {
    EXPECT_EQ(ComponentsLocalizations::normalizedLanguageCode(QStringLiteral("iw")), QStringLiteral("he"));
    EXPECT_EQ(ComponentsLocalizations::normalizedLanguageCode(QStringLiteral("in")), QStringLiteral("id"));
    EXPECT_EQ(ComponentsLocalizations::normalizedLanguageCode(QStringLiteral("DE")), QStringLiteral("de"));
}

// French is not supported, so the App's locale becomes German. A later English locale is kept, and
// a child created under the App gets its texts from that English locale.
TEST(App, UnsupportedLocalesFallBackToGerman) {
    App app(Brightness::light, QLocale(QLocale::French, QLocale::France), nullptr);
    EXPECT_EQ(app.locale().language(), QLocale::German);
    app.setAppLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(app.locale().language(), QLocale::English);
    auto child = new QWidget(&app);
    EXPECT_EQ(ComponentsLocalizations::of(child).close, QStringLiteral("Close"));
}

TEST(App, ThemeSwitchRecoloursTheWholeTree) {
    auto home = new QWidget;
    auto layout = new QVBoxLayout(home);
    // With 20 px margins and the stretch at the bottom, point (5, 290) of the 400×300 window lies
    // outside every child and shows only the page background.
    layout->setContentsMargins(20, 20, 20, 20);
    auto button = new Button(QStringLiteral("Sekundär"), [] {}, ButtonType::secondary);
    button->setFixedSize(160, 40);
    layout->addWidget(button);
    TileOptions options;
    options.title = QStringLiteral("Tile");
    auto tile = new TileCard(options);
    tile->setFixedSize(300, 56);
    layout->addWidget(tile);
    auto label = new QLabel(QStringLiteral("Text"));
    layout->addWidget(label);
    layout->addStretch(1);
    auto window = orvel::testing::makeWindow(home, QSize(400, 300));
    orvel::testing::drainEvents();

    // Reads the window at (5, 290) and the button 4 px in at half of its 40 px height. It reads
    // the tile 8 px from its right edge at half of its 56 px height, and takes the label's text
    // colour from its palette, not from pixels.
    const auto sample = [&] {
        return std::tuple{pixelAt(window.get(), QPoint(5, 290)),
                          pixelAt(button, QPoint(4, 20)),
                          pixelAt(tile, QPoint(tile->width() - 8, 28)),
                          label->palette().color(QPalette::WindowText)};
    };
    auto [background, buttonFill, card, text] = sample();
    // Painted pixels are checked with near; the palette colour is compared exactly.
    EXPECT_TRUE(near(background, QColor(0xFFFFFFFF))) << background.name().toStdString();
    EXPECT_TRUE(near(buttonFill, QColor(0xFFF4F4F5))) << buttonFill.name().toStdString();
    EXPECT_TRUE(near(card, QColor(0xFFF2F2F7))) << card.name().toStdString();
    EXPECT_EQ(text, QColor(0xFF09090B));

    // The same window is switched, and events are drained again so the new colours are painted
    // before sampling.
    window->setBrightness(Brightness::dark);
    orvel::testing::drainEvents();
    // std::tie writes into the bindings from the first sample, so the same names hold the dark
    // values.
    std::tie(background, buttonFill, card, text) = sample();
    EXPECT_TRUE(near(background, QColor(0xFF09090B))) << background.name().toStdString();
    EXPECT_TRUE(near(buttonFill, QColor(0xFF27272A))) << buttonFill.name().toStdString();
    EXPECT_TRUE(near(card, QColor(0xFF1C1C1E))) << card.name().toStdString();
    EXPECT_EQ(text, QColor(0xFFFAFAFA));
    // The theme is looked up from a leaf widget, which checks that the switch reached the theme
    // seen deep in the tree.
    EXPECT_EQ(AppTheme::of(label).pagePrimary, QColor(Qt::white));
}
