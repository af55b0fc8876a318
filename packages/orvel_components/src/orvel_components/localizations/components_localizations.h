#pragma once

#include <QLocale>
#include <QString>

class QWidget;

namespace orvel {

// The kit's own texts in English and German.
struct ComponentsLocalizations {
    QString close;
    QString cancel;
    QString confirmAction;
    QString deleteText;
    QString select;
    QString refresh;
    QString ok;
    QString done;
    QString reset;

    static const ComponentsLocalizations& english();
    static const ComponentsLocalizations& german();
    // English only for English; German for German and everything else.
    static const ComponentsLocalizations& forLocale(const QLocale& locale);
    // The texts of the language the widget is shown in (set by the App above it).
    static const ComponentsLocalizations& of(const QWidget* widget);

    // The current code for a deprecated language code ("iw" -> "he"); other codes unchanged.
    static QString normalizedLanguageCode(const QString& code);
};

} // namespace orvel
