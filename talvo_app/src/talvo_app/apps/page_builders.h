#pragma once

#include "talvo_app/apps/shells.h"
#include "talvo_app/pages/sign_up_email/sign_up_email_page.h"

namespace talvo {

// The screen for each page of the signed-in shell.
struct SignedInPages {
    PageBuilder home;
    PageBuilder history;
    PageBuilder recordingDetails;
    PageBuilder settings;
    PageBuilder account;
    PageBuilder feedback;
};

// Shows the page of NavigationBloc's current state and follows its changes.
QWidget* buildSignedInPages(QWidget* context, const SignedInPages& pages);

// The screens of the signed-out shell that do not belong to it: the settings screen in its signed-out
// form (its back action returns to the overview) and the legal documents.
struct LoginPages {
    std::function<QWidget*(QWidget* context, std::function<void()> back)> settings;
    LegalPageOpeners legal;
};

// Shows the page of LoginNavigationBloc's current state and follows its changes.
QWidget* buildLoginPages(QWidget* context, const LoginPages& pages);

} // namespace talvo
