/*
 * Wraps content in the signed-in frame, and builds the signed-in header alone. parent serves both
 * as the starting point for finding providers and as the owner of the new widget.
 */
#include "talvo_app/pages/common/signed_in_page.h"

#include "talvo_app/widgets/frame/authenticated_desktop_container.h"
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"

namespace talvo {

QWidget* signedInPage(const QString& title, QWidget* content, NavigationState current, std::function<void()> onBack,
                      QWidget* parent, const QList<QWidget*>& headerActions) {
    // The brace list fills the container options with header actions, current state and back
    // action.
    return new AuthenticatedDesktopContainer(parent, title, content, {headerActions, current, std::move(onBack)},
                                             parent);
}

QWidget* signedInHeader(NavigationState current, QWidget* parent) {
    return new AuthenticatedDesktopHeader(parent, current, parent);
}

} // namespace talvo
