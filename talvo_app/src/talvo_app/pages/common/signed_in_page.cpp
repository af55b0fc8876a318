#include "talvo_app/pages/common/signed_in_page.h"

#include "talvo_frame/desktop_container.h"

namespace talvo {

QWidget* signedInPage(const QString& title, QWidget* content, NavigationState current, std::function<void()> onBack,
                      QWidget* parent, const QList<QWidget*>& headerActions) {
    Q_UNUSED(current);
    std::weak_ptr<NavigationBloc> navigation = NavigationBloc::of(parent);
    DesktopContainerOptions options;
    options.backAction = orvel::PageHeaderBackAction{onBack ? onBack : [navigation] {
        if (auto bloc = navigation.lock()) {
            bloc->goBack();
        }
    }};
    options.settingsAction = [navigation] {
        if (auto bloc = navigation.lock()) {
            bloc->changeState(SettingsNavigationState{});
        }
    };
    options.homeAction = [navigation] {
        if (auto bloc = navigation.lock()) {
            bloc->changeState(HomeNavigationState{});
        }
    };
    options.headerActions = headerActions;
    return new DesktopContainer(title, content, options, parent);
}

QWidget* signedInHeader(NavigationState current, QWidget* parent) {
    Q_UNUSED(current);
    std::weak_ptr<NavigationBloc> navigation = NavigationBloc::of(parent);
    DesktopHeaderOptions options;
    options.settingsAction = [navigation] {
        if (auto bloc = navigation.lock()) {
            bloc->changeState(SettingsNavigationState{});
        }
    };
    options.homeAction = [navigation] {
        if (auto bloc = navigation.lock()) {
            bloc->changeState(HomeNavigationState{});
        }
    };
    return new DesktopHeader(orvel::AppTheme::of(parent).brightness, options, parent);
}

} // namespace talvo
