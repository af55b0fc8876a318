/*
 * Gives the shell its page factories: one set for the signed-out login flow and one for the
 * signed-in area. Each factory is a lambda that takes the context widget and returns a new page.
 * The login set also carries the openers for the two legal documents and a signed-out settings
 * page. programPages copies both sets into the two builders it returns, which hand them to
 * buildLoginPages and buildSignedInPages.
 */
#include "talvo_app/program_pages.h"

#include "talvo_app/apps/page_builders.h"
#include "talvo_app/pages/account/account_page.h"
#include "talvo_app/pages/feedback/feedback_page.h"
#include "talvo_app/pages/history/history_page.h"
#include "talvo_app/pages/home/home_page.h"
#include "talvo_app/pages/recording_details/recording_details_page.h"
#include "talvo_app/pages/settings/settings_page.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/routing.h"
#include "talvo_frame/desktop_container.h"

#include <QCoreApplication>

namespace talvo {
namespace {

// The title lambda ignores its widget argument and always returns the fixed title. The page is
// built against the context and then detached from it, so it does not stay a child of the context
// widget once Routing::openPage places it. The route is started without awaiting it.
void openMarkdown(QWidget* context, const QString& title, const QString& asset) {
    auto page = new MarkdownAssetPage([title](const QWidget*) { return title; }, asset, context);
    page->setParent(nullptr);
    orvel::fireAndForget(orvel::Routing::openPage(context, page));
}

} // namespace

ShellPages programPages() {
    LoginPages login;
    // Both openers share openMarkdown and differ only in the translated title and the asset path.
    login.legal.openTermsOfUse = [](QWidget* context) {
        openMarkdown(context, QCoreApplication::translate("ProgramPages", "Nutzungsbedingungen"),
                     QStringLiteral("assets/tos.md"));
    };
    login.legal.openPrivacyPolicy = [](QWidget* context) {
        openMarkdown(context, QCoreApplication::translate("ProgramPages", "Datenschutzerklärung"),
                     QStringLiteral("assets/privacy_policy.md"));
    };
    // The back callback is moved into the signed-out settings page, which gets it from the login
    // builder.
    login.settings = [](QWidget* context, std::function<void()> back) -> QWidget* {
        return SettingsPage::signedOut(std::move(back), context);
    };

    SignedInPages signedIn;
    signedIn.home = [](QWidget* context) -> QWidget* { return new HomePage(context); };
    signedIn.history = [](QWidget* context) -> QWidget* { return new HistoryPage(context); };
    signedIn.recordingDetails = [](QWidget* context) -> QWidget* { return new RecordingDetailsPage(context); };
    signedIn.settings = [](QWidget* context) -> QWidget* { return SettingsPage::signedIn(context); };
    signedIn.account = [](QWidget* context) -> QWidget* { return new AccountPage(context); };
    signedIn.feedback = [](QWidget* context) -> QWidget* {
        // The bloc is held only weakly, so the feedback page does not keep it alive. Once it is
        // gone, going back does nothing.
        std::weak_ptr<NavigationBloc> navigation = NavigationBloc::of(context);
        auto back = [navigation] {
            if (auto bloc = navigation.lock()) bloc->goBack();
        };
        return new FeedbackPage(TalvoBackendBloc::of(context), back, context);
    };

    // Each builder lambda captures its own copy of the page set, so the sets outlive this
    // function.
    return {[login](QWidget* context) { return buildLoginPages(context, login); },
            [signedIn](QWidget* context) { return buildSignedInPages(context, signedIn); }};
}

} // namespace talvo
