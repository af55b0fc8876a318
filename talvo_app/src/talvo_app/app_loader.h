#pragma once

#include "talvo_app/apps/shells.h"
#include "talvo_app/core/app_core.h"
#include "talvo_app/core/authenticated_core.h"
#include "talvo_app/core/login_core.h"
#include "talvo_app/core/server_core.h"

#include "orvel_auth/orvel_auth_api_controller.h"
#include "orvel_utils/data_subject/data_subject_builder.h"

#include <functional>
#include <memory>

namespace talvo {

// The page builders of the two shells.
struct ShellPages {
    PageBuilder login;
    PageBuilder signedIn;
};

// Follows the session of one server core and shows the loading, login or signed-in shell. A signed-in
// core is built only for a new sign-in: a refreshed session (same id) keeps the current one, with its
// history and navigation.
class AppLoader : public orvel::RebuildingWidget {
public:
    enum class Shown { loading, login, signedIn, failed };
    using AuthenticatedCoreFactory = std::function<QCoro::Task<std::shared_ptr<AuthenticatedCore>>(
        std::shared_ptr<AppCore>, std::shared_ptr<ServerCore>)>;

    AppLoader(std::shared_ptr<AppCore> appCore, std::shared_ptr<ServerCore> serverCore, ShellPages pages,
              AuthenticatedCoreFactory factory = buildAuthenticatedCore, QWidget* parent = nullptr);

    Shown shown() const { return shown_; }
    const std::shared_ptr<LoginCore>& loginCore() const { return loginCore_; }
    const std::shared_ptr<AuthenticatedCore>& authenticatedCore() const { return authenticatedCore_; }
    // How many signed-in cores this loader has built.
    int authenticatedBuilds() const { return authenticatedBuilds_; }

    // Called when a signed-in core build ends; results for a superseded session value are dropped.
    void finishSignIn(int generation, const QString& sessionId, std::shared_ptr<AuthenticatedCore> core);
    // Called when a signed-in core build fails: says why and offers the way back to the login screen
    // (signing out), instead of leaving the loading screen up for good.
    void failSignIn(int generation, const QString& reason);

private:
    void onSession(const orvel::OrvelAuthApiController::SessionValue& value);
    void showLoading();

    std::shared_ptr<AppCore> appCore_;
    std::shared_ptr<ServerCore> serverCore_;
    ShellPages pages_;
    AuthenticatedCoreFactory factory_;
    Shown shown_ = Shown::loading;
    std::shared_ptr<LoginCore> loginCore_;
    std::shared_ptr<AuthenticatedCore> authenticatedCore_;
    QString signedInSessionId_;
    QString pendingSessionId_;
    int generation_ = 0;
    int authenticatedBuilds_ = 0;
    orvel::Subscription subscription_;
};

} // namespace talvo
