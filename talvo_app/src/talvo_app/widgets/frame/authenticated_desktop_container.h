#pragma once

#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"

#include "orvel_components/container/page_container.h"

#include <functional>
#include <optional>

namespace talvo {

struct AuthenticatedDesktopContainerOptions {
    QList<QWidget*> headerActions;
    std::optional<NavigationState> currentPageState;
    // Without one, back goes back in the navigation history.
    std::function<void()> backAction;
};

// A signed-in screen: the signed-in header, then the page container with title, actions and content.
// `context` is where the blocs are found (the parent the container is built for).
class AuthenticatedDesktopContainer : public QWidget {
public:
    AuthenticatedDesktopContainer(QWidget* context, const QString& title, QWidget* content,
                                  AuthenticatedDesktopContainerOptions options = {}, QWidget* parent = nullptr);
    AuthenticatedDesktopHeader* header() const { return header_; }
    orvel::PageContainer* page() const { return page_; }

private:
    AuthenticatedDesktopHeader* header_;
    orvel::PageContainer* page_;
};

} // namespace talvo
