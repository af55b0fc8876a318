/*
 * Turns each shell's navigation state into its current page. A DataSubjectBuilder follows the
 * bloc's state subject and calls the page lambda again with each new state. The signed-in side
 * maps each alternative of the NavigationState variant to one of the given page builders. The
 * login side switches on the LoginState enum and builds its own pages, taking only the settings
 * screen and the legal openers from LoginPages.
 */
#include "talvo_app/apps/page_builders.h"

#include "talvo_app/blocs/login/login_navigation_bloc.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/pages/login_overview/login_overview_page.h"
#include "talvo_app/pages/sign_in_email/sign_in_email_page.h"

#include "orvel_utils/data_subject/data_subject_builder.h"

namespace talvo {

QWidget* buildSignedInPages(QWidget* context, const SignedInPages& pages) {
    return new orvel::DataSubjectBuilder<NavigationState>(
        NavigationBloc::of(context)->state(),
        [pages](QWidget* self, const NavigationState& state) -> QWidget* {
            // The visitor returns a reference into the lambda's own copy of pages, which lives as
            // long as the builder, so calling it below is valid.
            const PageBuilder& page = std::visit(
                [&pages](const auto& current) -> const PageBuilder& {
                    using S = std::decay_t<decltype(current)>;
                    if constexpr (std::is_same_v<S, HomeNavigationState>) {
                        return pages.home;
                    } else if constexpr (std::is_same_v<S, HistoryNavigationState>) {
                        return pages.history;
                    } else if constexpr (std::is_same_v<S, RecordingDetailsNavigationState>) {
                        return pages.recordingDetails;
                    } else if constexpr (std::is_same_v<S, SettingsNavigationState>) {
                        return pages.settings;
                    } else if constexpr (std::is_same_v<S, AccountNavigationState>) {
                        return pages.account;
                    } else {
                        // Every alternative not named above lands here, so any further navigation
                        // state shows the feedback page.
                        return pages.feedback;
                    }
                },
                state);
            return page(self);
        },
        context);
}

QWidget* buildLoginPages(QWidget* context, const LoginPages& pages) {
    // The bloc is fetched once and captured, so the settings page's back action changes the same
    // bloc whose state this builder follows.
    auto navigation = LoginNavigationBloc::of(context);
    return new orvel::DataSubjectBuilder<LoginState>(
        navigation->state(),
        [pages, navigation](QWidget* self, const LoginState& state) -> QWidget* {
            switch (state) {
            case LoginState::overview: return new LoginOverviewPage(self);
            case LoginState::signInEmail: return new SignInEmailPage(self);
            case LoginState::signUpEmail: return new SignUpEmailPage(self, pages.legal);
            case LoginState::settings:
                return pages.settings(self, [navigation] { navigation->changeState(LoginState::overview); });
            }
            // Reached only for a value outside the four named cases; it falls back to the overview
            // page.
            return new LoginOverviewPage(self);
        },
        context);
}

} // namespace talvo
