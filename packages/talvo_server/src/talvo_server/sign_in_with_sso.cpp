#include "talvo_server/sign_in_with_sso.h"

#include "orvel_auth/sso/oauth2_redirect_server.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "orvel_utils/utils/routing.h"

namespace talvo {

namespace {
QCoro::Task<> completeSignIn(std::shared_ptr<orvel::OAuth2RedirectServer> server,
                             std::shared_ptr<orvel::OrvelAuthBloc> authBloc) {
    const orvel::AuthSession session = co_await server->session();
    orvel::fireAndForget(authBloc->loginController()->internalHandleSignIn(session));
    co_await server->stop();
}
} // namespace

QCoro::Task<> signInWithSSO(std::shared_ptr<orvel::OrvelAuthBloc> authBloc, ServerConfig serverConfig) {
    auto server = orvel::OAuth2RedirectServer::create();
    const QUrl callback = co_await server->start();
    if (!serverConfig.ssoProvider) {
        throw orvel::Exception(QStringLiteral("The server has no single sign-on provider"));
    }
    const QString url = authBloc->loginController()->createOauth2SignInUrl(callback.toString(QUrl::FullyEncoded),
                                                                           *serverConfig.ssoProvider);
    if (!orvel::Routing::launchUrl(url)) {
        orvel::logLine(QStringLiteral("Could not open the single sign-on page in the browser"));
    }
    orvel::fireAndForget(completeSignIn(server, authBloc));
}

} // namespace talvo
