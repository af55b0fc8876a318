/*
 * Tracks the signed-in shell's current page and its back history, and resizes the desktop window
 * to fit the page. Page changes and changes of the home page type in the app settings both end in
 * updateWindowSize, so the window follows whichever of the two changed last.
 */
#include "talvo_app/blocs/navigation_bloc.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

namespace talvo {
namespace {
HomePageType homePageTypeOf(const std::optional<AppSettings>& settings) {
    return settings ? settings->homePageType : HomePageType::expanded;
}
} // namespace

std::shared_ptr<NavigationBloc> NavigationBloc::create(std::shared_ptr<AppSettingsBloc> appSettingsBloc) {
    std::shared_ptr<NavigationBloc> bloc(new NavigationBloc(std::move(appSettingsBloc)));
    std::weak_ptr<NavigationBloc> weak = bloc;
    // Captures a weak pointer because the subscription is stored in the bloc itself. Settings that
    // leave the home page type unchanged cause no resize.
    bloc->settings_ = bloc->appSettingsBloc_->appSettings().listen([weak](const std::optional<AppSettings>& settings) {
        auto self = weak.lock();
        if (!self || homePageTypeOf(settings) == self->homePageType_) {
            return;
        }
        self->homePageType_ = homePageTypeOf(settings);
        self->updateWindowSize();
    });
    bloc->updateWindowSize();
    return bloc;
}

NavigationBloc::NavigationBloc(std::shared_ptr<AppSettingsBloc> appSettingsBloc)
    : appSettingsBloc_(std::move(appSettingsBloc)), homePageType_(homePageTypeOf(appSettingsBloc_->appSettings().value())) {}

void NavigationBloc::changeState(const NavigationState& state, bool addToHistory) {
    state_.add(state);
    updateWindowSize();
    if (addToHistory) {
        history_.append(state);
    }
}

void NavigationBloc::goBack() {
    if (!history_.isEmpty()) {
        history_.removeLast();
    }
    // A history of Home, Settings, Account becomes Home, Settings and shows Settings without
    // pushing it again. A history emptied this way shows Home.
    changeState(history_.isEmpty() ? NavigationState(HomeNavigationState{}) : history_.last(), false);
}

void NavigationBloc::updateWindowSize() {
    const bool compactHome =
        std::holds_alternative<HomeNavigationState>(state_.value()) && homePageType_ == HomePageType::small;
    // Home with a small home page gets 120 by 320 and every other case gets 600 by 450; the resize
    // is not awaited.
    orvel::fireAndForget(compactHome ? DesktopWindowUtils::instance()->resize(120, 320)
                                     : DesktopWindowUtils::instance()->resize(600, 450));
}

} // namespace talvo
