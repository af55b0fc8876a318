/*
 * Builds the tiles of the settings page's "Weiteres" and "Updates" sections, and the advanced
 * settings page that one of them opens. Every tile is an arrow tile. A tap either creates a page
 * parented to the settings page and hands it to the router without waiting, or starts the manual
 * update check. Markdown tiles pass their own title to the page they open, so the page shows the
 * same heading as the tile.
 */
#include "talvo_app/pages/settings/information_tiles.h"

#include "talvo_app/pages/settings/app_tiles.h"
#include "talvo_app/pages/settings/info_page.h"
#include "talvo_app/widgets/licenses/licenses_page.h"

#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/routing.h"
#include "talvo_frame/desktop_container.h"
#include "talvo_updater/auto_updater.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {
namespace {

// Pages are made with the settings page as their parent so they find the blocs above it; the root
// navigator takes them over.
void open(QWidget* context, QWidget* page) { orvel::fireAndForget(orvel::Routing::openPage(context, page)); }

// Each tile here shows the arrow and takes over the tap callback. It is created without a parent
// argument, so it is owned by whichever layout the section places it in.
QWidget* arrowTile(const QString& title, std::function<void()> onTap) {
    orvel::TileOptions options;
    options.title = title;
    options.showArrow = true;
    options.onTap = std::move(onTap);
    return new orvel::Tile(std::move(options));
}

// The lambda captures `context`, the title and the asset path by value. The page is created only
// on tap, so each tap makes a new page. Its title function ignores its widget argument and returns
// the captured title.
QWidget* markdownTile(QWidget* context, const QString& title, const QString& asset) {
    return arrowTile(title, [context, title, asset] {
        open(context, new MarkdownAssetPage([title](const QWidget*) { return title; }, asset, context));
    });
}

} // namespace

// A zero-margin column holding a DesktopContainer. Its body puts the padded toggle tile above a
// stretch, which keeps the tile at the top when the page is taller.
AdvancedSettingsPage::AdvancedSettingsPage(QWidget* parent) : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto body = new QWidget(this);
    auto bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    auto tile = new TranscriptPostProcessingToggleTile(this);
    bodyColumn->addWidget(new orvel::LimitedContainerPadded(tile));
    bodyColumn->addStretch(1);
    DesktopContainerOptions options;
    // The back action closes this page. Capturing `this` is sound because the action lives in the
    // container, which is a child of this page.
    options.backAction = orvel::PageHeaderBackAction{[this] { close(); }};
    column->addWidget(new DesktopContainer(
        QCoreApplication::translate("InformationTiles", "Erweiterte Einstellungen"), body, options, this));
}

// The list order is the order shown in the section. Each page-opening lambda captures only
// `context`, so nothing is built until a tile is tapped.
QList<QWidget*> furtherInformationTiles(QWidget* context) {
    return {
        arrowTile(QCoreApplication::translate("InformationTiles", "Info"),
                  [context] { open(context, new InfoPage(context)); }),
        markdownTile(context, QCoreApplication::translate("InformationTiles", "Nutzungsbedingungen"),
                     QStringLiteral("assets/tos.md")),
        markdownTile(context, QCoreApplication::translate("InformationTiles", "Datenschutzerklärung"),
                     QStringLiteral("assets/privacy_policy.md")),
        markdownTile(context, QCoreApplication::translate("InformationTiles", "Impressum"),
                     QStringLiteral("assets/imprint.md")),
        arrowTile(QCoreApplication::translate("InformationTiles", "Lizenzen"),
                  [context] {
                      open(context, new LicensesPage(QCoreApplication::translate("InformationTiles", "Talvo"),
                                                     context));
                  }),
        arrowTile(QCoreApplication::translate("InformationTiles", "Erweiterte Einstellungen"),
                  [context] { open(context, new AdvancedSettingsPage(context)); }),
        markdownTile(context, QCoreApplication::translate("InformationTiles", "Über uns"),
                     QStringLiteral("assets/about.md")),
    };
}

// The context is not used. The update check runs detached, so the tap returns without waiting for
// it.
QList<QWidget*> updateTiles(QWidget*) {
    return {arrowTile(QCoreApplication::translate("InformationTiles", "Nach Updates suchen"),
                      [] { orvel::fireAndForget(checkForUpdatesManually()); })};
}

} // namespace talvo
