/*
 * Assembles the settings page: a scrolling column of titled sections inside a DesktopContainer
 * whose header carries the back and brand actions. Sections appear in a fixed order; the two
 * optional extra sections and "Diktieren" are added only when the options ask for them. Two
 * factories fill the options for the signed-in and signed-out shells. The signed-in one reads the
 * NavigationBloc from the parent, so that bloc must be above it. The sections getter finds the
 * sections afterwards by walking the widget tree.
 */
#include "talvo_app/pages/settings/settings_page.h"

#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/pages/account/account_tile.h"
#include "talvo_app/pages/settings/app_tiles.h"
#include "talvo_app/pages/settings/desktop_tiles.h"
#include "talvo_app/pages/settings/information_tiles.h"
#include "talvo_app/pages/settings/ui_language_tile.h"
#include "talvo_app/pages/settings/use_recordings_in_training_tile.h"

#include "orvel_components/base/other/text_helpers.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/themes/app_theme.h"
#include "talvo_frame/desktop_container.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {

SettingsPage::SettingsPage(SettingsPageOptions options, QWidget* parent) : QWidget(parent) {
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto body = new QWidget(this);
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    // Sections are at most 800 wide and centred (LimitedContainer).
    column->setSpacing(20);
    // Each section is wrapped in a LimitedContainer. The tile lists are built with `this` as
    // context, so tiles look up their blocs from this page, which is why it must already have its
    // parent when constructed.
    auto addSection = [column](const QString& title, const QList<QWidget*>& tiles) {
        column->addWidget(new orvel::LimitedContainer(new SettingsSection(title, tiles)));
    };
    // The first extra section, when given, comes before "App"; on the signed-in page it is
    // "Account".
    if (options.firstExtraSection) {
        addSection(options.firstExtraSection->title, options.firstExtraSection->tiles(this));
    }
    addSection(QCoreApplication::translate("SettingsPage", "App"),
               {new ThemeModeToggleTile(this), new HomePageTypeToggleTile(this),
                new FloatingWindowToggleTile(this), new TranslucentWindowToggleTile(this),
                new UiLanguageTile(this)});
    addSection(QCoreApplication::translate("SettingsPage", "Desktop"), desktopTiles(this));
    // The signedOut factory leaves `signedIn` false, so the dictation tiles are never built there.
    if (options.signedIn) {
        addSection(QCoreApplication::translate("SettingsPage", "Diktieren"), dictationTiles(this));
    }
    // The second extra section sits between the dictation section and "Weiteres"; on the signed-in
    // page it is "Datenschutz".
    if (options.secondExtraSection) {
        addSection(options.secondExtraSection->title, options.secondExtraSection->tiles(this));
    }
    addSection(QCoreApplication::translate("SettingsPage", "Weiteres"), furtherInformationTiles(this));
    addSection(QCoreApplication::translate("SettingsPage", "Updates"), updateTiles(this));
    // The version text sits below all sections. The stretch after it keeps the content at the top
    // when it is shorter than the viewport.
    auto version = new orvel::AppVersionText(body);
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version);
    column->addStretch(1);

    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    // No horizontal bar is needed because the body's width policy is Ignored. The unfilled
    // viewport lets the container's background show through.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The page always takes the window's width; a tile's long text is cut rather than pushing every
    // tile's controls out of sight.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    scroll->setWidget(body);

    DesktopContainerOptions frame;
    frame.backAction = options.backAction;
    frame.homeAction = options.homeAction;
    container_ = new DesktopContainer(QCoreApplication::translate("SettingsPage", "Einstellungen"), scroll,
                                      frame, this);
    outer->addWidget(container_);
}

// SettingsSection declares no Q_OBJECT, so a qobject_cast-based findChildren<SettingsSection*>
// could not pick it out. Every descendant widget is therefore tested with dynamic_cast instead.
// The search is recursive and follows object-tree order, and a page without sections gives an
// empty list.
QList<SettingsSection*> SettingsPage::sections() const {
    QList<SettingsSection*> found;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto section = dynamic_cast<SettingsSection*>(widget)) {
            found.append(section);
        }
    }
    return found;
}

// The NavigationBloc is resolved once, here. Both actions capture it: back calls goBack, and the
// brand button switches to the home state.
SettingsPage* SettingsPage::signedIn(QWidget* parent) {
    auto navigation = NavigationBloc::of(parent);
    SettingsPageOptions options;
    options.backAction = orvel::PageHeaderBackAction{[navigation] { navigation->goBack(); }};
    options.homeAction = [navigation] { navigation->changeState(HomeNavigationState{}); };
    options.firstExtraSection =
        SettingsSectionSpec{QCoreApplication::translate("SettingsPage", "Account"),
                            [](QWidget* context) -> QList<QWidget*> { return {new AccountTile(context)}; }};
    options.secondExtraSection = SettingsSectionSpec{
        QCoreApplication::translate("SettingsPage", "Datenschutz"),
        [](QWidget* context) -> QList<QWidget*> { return {new UseRecordingsInTrainingTile(context)}; }};
    options.signedIn = true;
    return new SettingsPage(std::move(options), parent);
}

// Both actions run the same `toOverview`. With no extra sections and `signedIn` false, the page
// shows only App, Desktop, Weiteres and Updates.
SettingsPage* SettingsPage::signedOut(std::function<void()> toOverview, QWidget* parent) {
    SettingsPageOptions options;
    options.backAction = orvel::PageHeaderBackAction{toOverview};
    options.homeAction = toOverview;
    return new SettingsPage(std::move(options), parent);
}

} // namespace talvo
