#include "talvo_app/program_pages.h"

#include "talvo_app/apps/page_builders.h"
#include "talvo_app/widgets/frame/authenticated_desktop_container.h"
#include "talvo_app/widgets/login/login_desktop_container.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/routing.h"
#include "talvo_frame/desktop_container.h"

namespace talvo {
namespace {

void openMarkdown(QWidget* context, const QString& title, const QString& asset) {
    auto page = new MarkdownAssetPage([title](const QWidget*) { return title; }, asset, context);
    page->setParent(nullptr);
    orvel::fireAndForget(orvel::Routing::openPage(context, page));
}

// A signed-in page whose screen is not part of this build yet: the frame alone.
PageBuilder framedPage(const QString& title, NavigationState state) {
    return [title, state](QWidget* context) -> QWidget* {
        return new AuthenticatedDesktopContainer(context, title, new QWidget, {{}, state, {}}, context);
    };
}

} // namespace

ShellPages programPages() {
    LoginPages login;
    login.legal.openTermsOfUse = [](QWidget* context) {
        openMarkdown(context, QStringLiteral("Nutzungsbedingungen"), QStringLiteral("assets/tos.md"));
    };
    login.legal.openPrivacyPolicy = [](QWidget* context) {
        openMarkdown(context, QStringLiteral("Datenschutzerklärung"), QStringLiteral("assets/privacy_policy.md"));
    };
    login.settings = [](QWidget* context, std::function<void()> back) -> QWidget* {
        return new LoginDesktopContainer(context, QStringLiteral("Einstellungen"), std::move(back), new QWidget, context);
    };

    SignedInPages signedIn;
    signedIn.home = framedPage(QStringLiteral("Talvo"), HomeNavigationState{});
    signedIn.history = framedPage(QStringLiteral("Verlauf"), HistoryNavigationState{});
    signedIn.recordingDetails = framedPage(QStringLiteral("Aufnahme"), RecordingDetailsNavigationState{});
    signedIn.settings = framedPage(QStringLiteral("Einstellungen"), SettingsNavigationState{});
    signedIn.account = framedPage(QStringLiteral("Account"), AccountNavigationState{});
    signedIn.feedback = framedPage(QStringLiteral("Feedback"), FeedbackNavigationState{});

    return {[login](QWidget* context) { return buildLoginPages(context, login); },
            [signedIn](QWidget* context) { return buildSignedInPages(context, signedIn); }};
}

} // namespace talvo
