/*
 * Wires the signed-out desktop frames to the login navigation found from a context widget. The
 * e-mail page container and the plain header both switch the navigation to the settings state, and
 * the container's home action returns to the overview.
 */
#include "talvo_app/widgets/login/login_desktop_container.h"

#include "talvo_app/blocs/login/login_navigation_bloc.h"

#include "orvel_components/themes/app_theme.h"

namespace talvo {
namespace {
// The navigation is looked up once here; the actions capture it, so later clicks do not need the
// context.
DesktopContainerOptions loginOptions(QWidget* context, std::function<void()> backAction) {
    auto navigation = LoginNavigationBloc::of(context);
    DesktopContainerOptions options;
    options.backAction = orvel::PageHeaderBackAction{std::move(backAction)};
    options.settingsAction = [navigation] { navigation->changeState(LoginState::settings); };
    options.homeAction = [navigation] { navigation->changeState(LoginState::overview); };
    return options;
}
} // namespace

LoginDesktopContainer::LoginDesktopContainer(QWidget* context, const QString& title, std::function<void()> backAction,
                                             QWidget* content, QWidget* parent)
    : DesktopContainer(title, content, loginOptions(context, std::move(backAction)), parent) {}

DesktopHeader* loginHeader(QWidget* context) {
    auto navigation = LoginNavigationBloc::of(context);
    return new DesktopHeader(orvel::AppTheme::of(context).brightness,
                             {nullptr, [navigation] { navigation->changeState(LoginState::settings); }, {}});
}

} // namespace talvo
