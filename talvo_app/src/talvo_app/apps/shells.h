#pragma once

#include <QCoreApplication>

#include "talvo_app/core/authenticated_core.h"
#include "talvo_app/core/login_core.h"

#include "orvel_utils/data_subject/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace talvo {

class TalvoApp;

// The screens for a page state; given by the program (the pages live in their own libraries).
using PageBuilder = std::function<QWidget*(QWidget* context)>;

// Shown while the server or the session is not known yet: a centred progress indicator.
class LoadingApp : public QWidget {
public:
    explicit LoadingApp(QWidget* context);
    TalvoApp* app() const { return app_; }

private:
    TalvoApp* app_;
};

// Shown when the signed-in application could not be built (its history cannot be opened, say): what
// went wrong and a way back to the login screen, in place of a spinner that would never end.
class SignInFailedApp : public QWidget {
public:
    static QString title() {
        return QCoreApplication::translate("SignInFailedApp", "Anmeldung konnte nicht abgeschlossen werden");
    }
    static QString backLabel() {
        return QCoreApplication::translate("SignInFailedApp", "Zurück zur Anmeldung");
    }

    SignInFailedApp(QWidget* context, const QString& reason, std::function<void()> backToLogin);
    TalvoApp* app() const { return app_; }

private:
    TalvoApp* app_;
};

// The signed-out application: the login core's blocs above the login page builder.
class LoginApp : public QWidget {
public:
    LoginApp(QWidget* context, std::shared_ptr<LoginCore> core, const PageBuilder& pages);
    const std::shared_ptr<LoginCore>& core() const { return core_; }
    TalvoApp* app() const { return app_; }

private:
    std::shared_ptr<LoginCore> core_;
    TalvoApp* app_ = nullptr;
};

// The signed-in application: the signed-in core's blocs above the signed-in page builder. Dates and
// numbers are formatted in the interface language.
class AuthenticatedApp : public QWidget {
public:
    AuthenticatedApp(QWidget* context, std::shared_ptr<AuthenticatedCore> core, const PageBuilder& pages);
    const std::shared_ptr<AuthenticatedCore>& core() const { return core_; }
    TalvoApp* app() const { return app_; }

private:
    std::shared_ptr<AuthenticatedCore> core_;
    TalvoApp* app_ = nullptr;
    // The tray and the recording indicator follow this application's dictation while it lives.
    orvel::Subscription desktopPresence_;
};

} // namespace talvo
