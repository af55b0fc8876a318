/*
 * Builds the welcome content. One widget is a header with the app logo and a bold centred title;
 * the other puts that header above the four translated paragraphs returned by paragraphs(). Both
 * stack their parts in a zero-margin column with 12 pixels between them, and each text goes
 * through textLabel.
 */
#include "talvo_app/widgets/login/welcome_talvo.h"

#include "talvo_frame/app_logo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace talvo {
namespace {
// Plain-text format keeps translated strings from being read as HTML; word wrap lets long
// paragraphs break at the column's width.
QLabel* textLabel(const QString& text, int pixelSize, bool bold) {
    auto label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
} // namespace

WelcomeTalvoHeader::WelcomeTalvoHeader(QWidget* parent) : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Logo at size 24, centred horizontally like the title below.
    column->addWidget(new AppLogo(24), 0, Qt::AlignHCenter);
    // The title is 18 pixels and bold; the body paragraphs use 12 pixels, not bold.
    auto title = textLabel(QCoreApplication::translate("WelcomeTalvo", "Willkommen bei Talvo"), 18, true);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
}

// Translated on every call, so the texts follow the translator active when the widget is built.
QStringList WelcomeTalvoText::paragraphs() {
    return {
        QCoreApplication::translate(
            "WelcomeTalvo",
            "Schön, dass Sie Talvo nutzen. Talvo ist eine KI-gestützte Spracherkennungssoftware, die Ihre "
            "gesprochenen Diktate automatisch in Text umwandelt und Sie bei Ihrer Dokumentationsarbeit "
            "unterstützt."),
        QCoreApplication::translate(
            "WelcomeTalvo",
            "Um die Spracherkennung kontinuierlich zu verbessern, können anonyme Sprachaufnahmen automatisch "
            "zur Qualitätsoptimierung verwendet werden. Diese Funktion können Sie jederzeit in den "
            "Einstellungen unter Datenschutz deaktivieren indem Sie den Button bei „Automatische Nutzung für "
            "Qualitätsverbesserung“ ausschalten. Wenn dieser deaktiviert ist, werden keine Sprachdaten "
            "automatisch übermittelt."),
        QCoreApplication::translate(
            "WelcomeTalvo",
            "Darüber hinaus können Sie auch gezielt einzelne Diktate zur Verbesserung der Spracherkennung "
            "einreichen - ganz einfach, indem Sie mit der Maus über einen transkribierten Text in Talvo "
            "fahren "
            "und den Button „Training“ klicken. Dort haben Sie dann die Möglichkeit, den korrigierten Text "
            "für "
            "das Training einzureichen. Dies ist selbstverständlich freiwillig. Sie können Talvo auch ohne "
            "das "
            "Einreichen von korrigierten Texten ganz normal nutzen."),
        QCoreApplication::translate("WelcomeTalvo", "Viel Spaß mit Talvo!"),
    };
}

WelcomeTalvoText::WelcomeTalvoText(QWidget* parent) : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The header comes first, then one label per paragraph.
    column->addWidget(new WelcomeTalvoHeader);
    for (const QString& paragraph : paragraphs()) {
        column->addWidget(textLabel(paragraph, 12, false));
    }
}

} // namespace talvo
