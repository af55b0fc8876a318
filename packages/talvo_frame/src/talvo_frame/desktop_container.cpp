/*
 * Two page shells share one structure: a DesktopHeader above an orvel PageContainer in a
 * margin-free column. DesktopContainer wraps caller content and forwards its options to the header
 * and the page container. MarkdownAssetPage shows a progress indicator first, then loads a
 * Markdown asset on the next event-loop turn and swaps the indicator for a scrolling text view.
 */
#include "talvo_frame/desktop_container.h"

#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/text_helpers.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/themes/app.h"
#include "orvel_utils/utils/log.h"

#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace talvo {
namespace {
// Constructors pass their parent here, so the header's first colours come from where the page is
// created; DesktopHeader corrects them later on palette or parent changes.
orvel::Brightness brightnessOf(const QWidget* widget) { return orvel::AppTheme::of(widget).brightness; }
} // namespace

DesktopContainer::DesktopContainer(const QString& title, QWidget* content, DesktopContainerOptions options,
                                   QWidget* parent)
    : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // No trailing widget, so the header puts a stretch in its place; the settings and home actions
    // pass through unchanged.
    header_ = new DesktopHeader(brightnessOf(parent), {nullptr, options.settingsAction, options.homeAction});
    column->addWidget(header_);
    page_ = new orvel::PageContainer(title, content, options.backAction, options.headerActions);
    // Stretch factor 1 gives the page container all the height below the fixed-height header.
    column->addWidget(page_, 1);
}

QString MarkdownAssetPage::loadAsset(const QString& assetPath) {
    // Tries the Qt resource first, then the same path on disk, and the first file that opens wins;
    // when neither opens the result is an empty string, the same as for an empty file.
    for (const QString& candidate : {QStringLiteral(":/") + assetPath, assetPath}) {
        QFile file(candidate);
        if (file.open(QIODevice::ReadOnly)) {
            return QString::fromUtf8(file.readAll());
        }
    }
    return QString();
}

MarkdownAssetPage::MarkdownAssetPage(std::function<QString(const QWidget*)> title, const QString& assetPath,
                                     QWidget* parent)
    : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Empty options: no trailing content, no settings button, and a brand without a home action.
    column->addWidget(new DesktopHeader(brightnessOf(parent), {}));
    auto body = new QWidget;
    auto bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto spinner = new orvel::ProgressIndicator;
    bodyLayout->addWidget(spinner, 1, Qt::AlignCenter);
    // The back button closes this whole page (the root navigator watches the page, not its parts).
    auto page = new orvel::PageContainer(title(parent), body, orvel::PageHeaderBackAction{[this] { close(); }});
    column->addWidget(page, 1);
    // Loaded in a later turn so the page (with its progress indicator) is shown at once.
    QTimer::singleShot(0, this, [this, assetPath, bodyLayout, spinner] {
        markdown_ = loadAsset(assetPath);
        if (markdown_.isEmpty()) {
            // A missing asset leaves the progress indicator up.
            orvel::logLine(QStringLiteral("Could not load the asset ") + assetPath);
            return;
        }
        // Deleting the spinner takes it out of bodyLayout before the scroll area is added in its
        // place.
        delete spinner;
        auto scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
        scroll->setWidgetResizable(true);
        // The viewport does not fill its background, so the page background shows behind the text.
        scroll->viewport()->setAutoFillBackground(false);
        auto text = new orvel::MarkdownText(markdown_);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        scroll->setWidget(new orvel::LimitedContainerPadded(text));
        bodyLayout->addWidget(scroll, 1);
        // Set only on success, so isLoaded stays false while the indicator is up.
        loaded_ = true;
    });
}

} // namespace talvo
