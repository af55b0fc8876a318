/*
 * Holds the kit's English and German texts as two sets built once. One set is picked by the
 * language part of a locale, after deprecated language codes are replaced.
 */
#include "orvel_components/localizations/components_localizations.h"

#include <QWidget>

#include <array>
#include <utility>

namespace orvel {

const ComponentsLocalizations& ComponentsLocalizations::english() {
    // The texts are assigned by position in the struct's field order, so reordering the fields
    // would mislabel them.
    static const ComponentsLocalizations texts{
        QStringLiteral("Close"),  QStringLiteral("Cancel"), QStringLiteral("Confirm action"),
        QStringLiteral("Delete"), QStringLiteral("Select"), QStringLiteral("Refresh"),
        QStringLiteral("Ok"),     QStringLiteral("Done"),   QStringLiteral("Reset")};
    return texts;
}

const ComponentsLocalizations& ComponentsLocalizations::german() {
    static const ComponentsLocalizations texts{
        QStringLiteral("Schließen"), QStringLiteral("Abbrechen"), QStringLiteral("Aktion bestätigen"),
        QStringLiteral("Löschen"),   QStringLiteral("Auswählen"), QStringLiteral("Aktualisieren"),
        QStringLiteral("OK"),        QStringLiteral("Fertig"),    QStringLiteral("Zurücksetzen")};
    return texts;
}

QString ComponentsLocalizations::normalizedLanguageCode(const QString& code) {
    // The deprecated ISO 639 codes still found in locale names.
    static const std::array<std::pair<const char*, const char*>, 8> replacements{{
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"},
        {"mo", "ro"}, {"no", "nb"}, {"tl", "fil"}, {"sh", "sr"},
    }};
    // The code is lowercased first, so "IW" also becomes "he" and an unknown "EN" comes back as
    // "en".
    const QString lower = code.toLower();
    for (const auto& [deprecated, current] : replacements) {
        if (lower == QLatin1String(deprecated)) {
            return QString::fromLatin1(current);
        }
    }
    return lower;
}

const ComponentsLocalizations& ComponentsLocalizations::forLocale(const QLocale& locale) {
    // "de_AT" gives "de", which, like every code except "en", selects German.
    const QString language = normalizedLanguageCode(locale.name().section(u'_', 0, 0));
    return language == QLatin1String("en") ? english() : german();
}

const ComponentsLocalizations& ComponentsLocalizations::of(const QWidget* widget) {
    // Without a widget, the default QLocale decides.
    return forLocale(widget ? widget->locale() : QLocale());
}

} // namespace orvel
