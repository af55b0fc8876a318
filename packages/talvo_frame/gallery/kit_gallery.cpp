/*
 * Builds one themed gallery page that shows the kit's buttons, chips, tiles, text fields, alerts
 * and text helpers inside the desktop frame. It returns the App, toast host, page and primary
 * button so a caller can embed, grab or drive them. The helpers row and column wrap widget lists
 * in margin-free box layouts, and each section helper assembles one group of sample widgets.
 * buildKitGallery stacks the sections in a list body, wraps it in a DesktopContainer parented to a
 * new App, and makes a ToastHost around the page the App's home. showSampleToasts posts through
 * the static ToastBuilder, so its toasts go to whichever presenter is installed when it is called.
 */
#include "kit_gallery.h"

#include "talvo_frame/desktop_container.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/buttons/tappable_chip.h"
#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/section_header.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/other/text_helpers.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace talvo {
namespace {
using namespace orvel;

// Lays the items out left to right with no margins and a trailing stretch, so they keep their size
// hints and pack to the left instead of spreading over the width. The layout reparents every item
// to the new widget; the caller owns the returned widget.
QWidget* row(const QList<QWidget*>& items, int spacing = 8) {
    auto widget = new QWidget;
    auto layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item);
    }
    layout->addStretch(1);
    return widget;
}

// Like row but vertical and without a stretch, so the column is only as tall as its items and each
// item fills the width; spacing has no default here.
QWidget* column(const QList<QWidget*>& items, int spacing) {
    auto widget = new QWidget;
    auto layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item);
    }
    return widget;
}

// A round avatar with an icon, in the primary container colour.
class Avatar : public QWidget {
public:
    // Fixed at 36 by 36 so the circle drawn in paintEvent is never stretched into an ellipse by a
    // layout.
    explicit Avatar(QString icon) : icon_(std::move(icon)) { setFixedSize(36, 36); }

protected:
    // The colours are looked up from the theme on every paint, so the avatar takes the theme of
    // whichever App it ends up under; the icon is painted at size 20 over the filled circle.
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme.primaryContainer);
        painter.drawEllipse(QRectF(rect()));
        paintIcon(painter, rect(), icon_, theme.scheme.onPrimaryContainer, 20);
    }

private:
    QString icon_;
};

TileCard* cardTile(TileOptions options) { return new TileCard(std::move(options)); }

// The three card tiles go into one column with spacing 1 and form a single grouped card: the first
// keeps only its round top, the middle one drops both round edges, and the last keeps only its
// round bottom.
QWidget* tilesSection() {
    TileOptions microphone;
    microphone.leading = new Avatar(QStringLiteral("mic"));
    microphone.title = QStringLiteral("Mikrofon");
    microphone.subtitle = QStringLiteral("Standardgerät des Systems");
    microphone.showArrow = true;
    microphone.onTap = [] {};
    microphone.roundBottom = false;
    TileOptions language;
    language.leading = new Avatar(QStringLiteral("translate"));
    language.title = QStringLiteral("Sprache");
    language.trailingValue = QStringLiteral("Deutsch");
    language.showArrow = true;
    language.onTap = [] {};
    language.roundTop = false;
    language.roundBottom = false;
    TileOptions disabled;
    disabled.leading = new Avatar(QStringLiteral("lock"));
    disabled.title = QStringLiteral("Nicht verfügbar");
    disabled.subtitle = QStringLiteral("Deaktivierte Zeile");
    disabled.showArrow = true;
    disabled.enabled = false;
    disabled.roundTop = false;
    // Built with a null parent; it is reparented when the outer column's layout takes it.
    auto floating = new SwitchTile(QStringLiteral("Fenster im Vordergrund"), QStringLiteral("Über anderen Fenstern halten"),
                                   true, nullptr);
    floating->setOnCard(true);
    // Each tap reads the tile's own value and writes back its negation.
    floating->setOnTap([floating] { floating->setValue(!floating->value()); });
    TileOptions gradient;
    gradient.leading = new Avatar(QStringLiteral("auto_awesome"));
    gradient.title = QStringLiteral("Nachbearbeitung");
    gradient.subtitle = QStringLiteral("Transkripte automatisch glätten");
    gradient.showArrow = true;
    gradient.onTap = [] {};
    // Spacing 1 inside the grouped cards, and 10 between that group, the switch tile and the
    // gradient card.
    return column({column({cardTile(std::move(microphone)), cardTile(std::move(language)), cardTile(std::move(disabled))}, 1),
                   floating, new TileGradientCard(std::move(gradient))},
                  10);
}

// An email field with a mail icon prefix, an obscured password field, and a notes field with
// minLines 2 and maxLines 4.
QWidget* fieldsSection() {
    StyledTextfieldOptions email;
    email.label = QStringLiteral("E-Mail");
    email.hint = QStringLiteral("name@beispiel.de");
    auto mail = new IconView(QStringLiteral("mail_outline"), 18);
    email.prefix = mail;
    StyledTextfieldOptions password;
    password.label = QStringLiteral("Passwort");
    password.obscureText = true;
    auto passwordField = new StyledTextfield(std::move(password));
    // Pre-filled after construction so the obscured field shows content.
    passwordField->setText(QStringLiteral("geheim123"));
    StyledTextfieldOptions notes;
    notes.label = QStringLiteral("Notizen");
    notes.hint = QStringLiteral("Mehrzeilige Eingabe");
    notes.minLines = 2;
    notes.maxLines = 4;
    return column({new StyledTextfield(std::move(email)), passwordField, new StyledTextfield(std::move(notes))}, 12);
}

// Markdown text on top, then a row spaced 16 with the version text, a formatted date and time
// label and a progress indicator of size 20.
QWidget* textSection() {
    auto markdown = new MarkdownText(QStringLiteral(
        "**Talvo** wandelt Sprache in Text um. Halten Sie die *Tastenkombination* gedrückt und sprechen Sie. "
        "Mehr unter [talvo.example](https://talvo.example)."));
    auto version = new AppVersionText;
    version->setText(AppVersionText::text(QStringLiteral("1.4.0"), QStringLiteral("42")));
    // A fixed date and time are formatted with the given pattern, so the label does not depend on
    // the clock.
    auto date = new QLabel(buildDateTimeText(QDateTime(QDate(2026, 3, 14), QTime(9, 30)), QStringLiteral("dd.MM.yyyy HH:mm")));
    return column({markdown, row({version, date, new ProgressIndicator(20)}, 16)}, 8);
}
} // namespace

// The App is created without a parent and everything else hangs below it through Qt parents, so
// the caller must parent the App (main adds it to a layout) or delete it. The returned pointers
// stay valid only while that App lives.
KitGallery buildKitGallery(Brightness brightness, const QLocale& locale) {
    KitGallery gallery;
    // Kept in the result so a caller can reach this button directly.
    auto primary = new Button(QStringLiteral("Speichern"), [] {}, ButtonType::primary, QStringLiteral("check"));
    gallery.primaryButton = primary;
    auto deleteButton = new Button(QStringLiteral("Löschen"), [] {}, ButtonType::destructive, QStringLiteral("delete"));
    // The list order is the page order from top to bottom; each Gap adds space between groups on
    // top of the list spacing.
    QList<QWidget*> items{
        new SectionHeader(QStringLiteral("Schaltflächen")),
        row({primary, new Button(QStringLiteral("Sekundär"), [] {}, ButtonType::secondary, QStringLiteral("tune")),
             new Button(QStringLiteral("Kontur"), [] {}, ButtonType::outline), deleteButton}),
        row({new Button(QStringLiteral("Deaktiviert"), nullptr, ButtonType::primary),
             new Button(QStringLiteral("Deaktiviert"), nullptr, ButtonType::outline),
             new TappableChip(QStringLiteral("Kopieren"), QStringLiteral("content_copy"), [] {}),
             new TappableChip(QStringLiteral("Abspielen"), QStringLiteral("play_arrow"), [] {})}),
        new Gap(8),
        new SectionHeaderWithActions(QStringLiteral("Einstellungen"),
                                     {PageHeaderSymbolAction(QStringLiteral("refresh"), QStringLiteral("Aktualisieren"), [] {})}),
        tilesSection(),
        new Gap(8),
        new SectionHeader(QStringLiteral("Eingaben")),
        fieldsSection(),
        new Gap(8),
        new SectionHeader(QStringLiteral("Hinweise")),
        new Alert(QStringLiteral("Mikrofon bereit"), QStringLiteral("Halten Sie die Taste gedrückt, um zu diktieren.")),
        new Alert(QStringLiteral("Keine Verbindung"), QStringLiteral("Der Server ist nicht erreichbar."), AlertStyle::destructive),
        new Gap(8),
        new SectionHeader(QStringLiteral("Text")),
        textSection(),
        new Gap(140), // room for the toasts at the bottom right
    };
    // Spacing 10 between the list items.
    auto body = new SliverBodyListItems(items, 10);
    DesktopContainerOptions options;
    // A non-empty settingsAction makes DesktopHeader add its settings button, and a non-empty
    // homeAction gives the brand its tooltip, so these no-op actions bring the optional header
    // controls into the gallery.
    options.settingsAction = [] {};
    options.homeAction = [] {};
    options.backAction = PageHeaderBackAction{[] {}};
    options.headerActions = {PageHeaderSymbolAction(QStringLiteral("help_outline"), QStringLiteral("Hilfe"), [] {})};
    // The App comes first so that everything below is built in its theme.
    gallery.app = new App(brightness, locale, nullptr);
    // DesktopContainer reads the header brightness from this parent at construction, so the App
    // must exist before the page is built.
    auto page = new DesktopContainer(QStringLiteral("Komponenten"), body, std::move(options), gallery.app);
    gallery.page = page;
    // The toast host is created around the page, and the host, not the page, becomes the App's
    // home widget.
    gallery.toasts = new ToastHost(page);
    gallery.app->setHome(gallery.toasts);
    return gallery;
}

// main installs one gallery's host before each call and removes it after, so the same two toasts
// appear once on each side.
void showSampleToasts() {
    ToastBuilder::showSimpleToast(QStringLiteral("Aufnahme fehlgeschlagen"), QStringLiteral("Das Mikrofon ist nicht verfügbar."));
    ToastBuilder::showAutoCloseToast(QStringLiteral("Einstellungen erfolgreich aktualisiert"),
                                     {std::chrono::hours(1), std::nullopt, ToastType::success});
}

} // namespace talvo
