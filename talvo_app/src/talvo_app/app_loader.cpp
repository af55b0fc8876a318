/*
 * Decides whether the loader shows loading, login or the signed-in app by following the auth
 * session stream. onSession reacts to every session value, and for a signed-in session it starts
 * building the authenticated core in the background. awaitSignedInCore hands that result back
 * through finishSignIn, and a generation counter drops results that later session changes have
 * overtaken.
 */
#include "talvo_app/app_loader.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QPointer>

namespace talvo {
namespace {

// The QPointer keeps a loader destroyed during the build from being touched. On failure,
// finishSignIn with no core clears the pending id, a toast explains, and the error is rethrown.
QCoro::Task<> awaitSignedInCore(QPointer<AppLoader> loader, int generation, QString sessionId,
                                QCoro::Task<std::shared_ptr<AuthenticatedCore>> build) {
    std::shared_ptr<AuthenticatedCore> core;
    try {
        core = co_await std::move(build);
    } catch (const std::exception& error) {
        if (loader) {
            loader->finishSignIn(generation, sessionId, nullptr);
            orvel::ToastBuilder::showSimpleToast(QStringLiteral("Anmeldung konnte nicht abgeschlossen werden"),
                                                 orvel::errorText(error));
        }
        throw;
    }
    if (loader) {
        loader->finishSignIn(generation, sessionId, std::move(core));
    }
}

} // namespace

AppLoader::AppLoader(std::shared_ptr<AppCore> appCore, std::shared_ptr<ServerCore> serverCore, ShellPages pages,
                     AuthenticatedCoreFactory factory, QWidget* parent)
    : orvel::RebuildingWidget(parent), appCore_(std::move(appCore)), serverCore_(std::move(serverCore)),
      pages_(std::move(pages)), factory_(std::move(factory)) {
    // The loading view stays until the first session value arrives.
    replaceContent(new LoadingApp(this));
    subscription_ = serverCore_->authBloc->apiController()->sessionSubject().listen(
        [this](const orvel::OrvelAuthApiController::SessionValue& value) { onSession(value); });
}

void AppLoader::showLoading() {
    // Repeated calls while already loading leave the view alone.
    if (shown_ != Shown::loading) {
        shown_ = Shown::loading;
        loginCore_.reset();
        authenticatedCore_.reset();
        signedInSessionId_.clear();
        replaceContent(new LoadingApp(this));
    }
}

void AppLoader::onSession(const orvel::OrvelAuthApiController::SessionValue& value) {
    if (value && value->value) {
        const QString id = value->value->id;
        // A refreshed session, or one whose core is being built already: nothing to rebuild.
        if ((shown_ == Shown::signedIn && id == signedInSessionId_) || id == pendingSessionId_) {
            return;
        }
        // E.g. with generation_ at 3 this build is tagged 4; a sign-out before it finishes raises
        // generation_ to 5, and finishSignIn(4, …) is then ignored.
        const int generation = ++generation_;
        pendingSessionId_ = id;
        orvel::fireAndForget(
            awaitSignedInCore(QPointer<AppLoader>(this), generation, id, factory_(appCore_, serverCore_)));
        return;
    }
    ++generation_;
    pendingSessionId_.clear();
    // An empty value shows loading; a value without a session shows the login app.
    if (!value) {
        showLoading();
        return;
    }
    shown_ = Shown::login;
    authenticatedCore_.reset();
    signedInSessionId_.clear();
    loginCore_ = buildLoginCore(*serverCore_);
    replaceContent(new LoginApp(this, loginCore_, pages_.login));
    // The window is resized to 600 by 450 without waiting for it.
    orvel::fireAndForget(DesktopWindowUtils::instance()->resize(600, 450));
}

void AppLoader::finishSignIn(int generation, const QString& sessionId, std::shared_ptr<AuthenticatedCore> core) {
    // Results from builds overtaken by a later session change are dropped.
    if (generation != generation_) {
        return;
    }
    pendingSessionId_.clear();
    if (!core) {
        return; // a failed build leaves the previous state on screen
    }
    // Counts only successful switches to the signed-in app.
    ++authenticatedBuilds_;
    shown_ = Shown::signedIn;
    loginCore_.reset();
    authenticatedCore_ = std::move(core);
    signedInSessionId_ = sessionId;
    replaceContent(new AuthenticatedApp(this, authenticatedCore_, pages_.signedIn));
}

} // namespace talvo
