#include "talvo_app/pages/settings/info_page.h"

#include "talvo_app/widgets/login/welcome_talvo.h"

#include "orvel_components/base/utils/layout.h"
#include "orvel_components/container/page_container.h"
#include "orvel_components/themes/app_theme.h"
#include "talvo_frame/desktop_header.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {

InfoPage::InfoPage(QWidget* parent) : QWidget(parent) {
    auto page = orvel::flushColumn(this);
    page->addWidget(new DesktopHeader(orvel::AppTheme::of(parent).brightness, {}));
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // The text keeps its natural height at the top; the rest of a tall window stays empty below it.
    auto column = new QWidget;
    auto layout = orvel::flushColumn(column);
    layout->addWidget(new WelcomeTalvoText);
    layout->addStretch(1);
    scroll->setWidget(new orvel::LimitedContainerPadded(column));
    // The root navigator watches the page itself, so its back button closes all of it.
    page_ = new orvel::PageContainer(QCoreApplication::translate("InfoPage", "Info"), scroll,
                                     orvel::PageHeaderBackAction{[this] { close(); }});
    page->addWidget(page_, 1);
}

} // namespace talvo
