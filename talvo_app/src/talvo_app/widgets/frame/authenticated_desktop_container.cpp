/*
 * Stacks the signed-in header above the page container in a gapless column, with the page taking
 * all spare height. The back button runs the caller's backAction, or goes back in the navigation
 * found from context when none is given.
 */
#include "talvo_app/widgets/frame/authenticated_desktop_container.h"

#include <QVBoxLayout>

namespace talvo {

AuthenticatedDesktopContainer::AuthenticatedDesktopContainer(QWidget* context, const QString& title, QWidget* content,
                                                             AuthenticatedDesktopContainerOptions options,
                                                             QWidget* parent)
    : QWidget(parent) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new AuthenticatedDesktopHeader(context, options.currentPageState);
    column->addWidget(header_);
    std::function<void()> back = options.backAction;
    if (!back) {
        // The navigation bloc is looked up once here and captured, so a later press does not
        // depend on the context widget.
        back = [navigation = NavigationBloc::of(context)] { navigation->goBack(); };
    }
    page_ = new orvel::PageContainer(title, content, orvel::PageHeaderBackAction{std::move(back)},
                                     options.headerActions);
    column->addWidget(page_, 1);
}

} // namespace talvo
