#pragma once

#include "orvel_auth/login/login_error.h"
#include "orvel_auth/orvel_auth_api_controller.h"

#include <memory>

namespace orvel {

// The user's login operations. Every successful sign-in, by e-mail or single sign-on, ends in
// internalHandleSignIn.
class OrvelAuthLoginController : public std::enable_shared_from_this<OrvelAuthLoginController> {
public:
    static std::shared_ptr<OrvelAuthLoginController> create(std::shared_ptr<OrvelAuthApiController> apiController) {
        return std::shared_ptr<OrvelAuthLoginController>(new OrvelAuthLoginController(std::move(apiController)));
    }

    QCoro::Task<LoginResult> signInWithEmail(QString email, QString password);
    QCoro::Task<LoginResult> signUpWithEmail(QString email, QString name, QString password);
    QCoro::Task<std::optional<bool>> requestPasswordReset(QString email);
    QCoro::Task<> signOut();
    // A failure to store the session leaves the user signed out and is not reported further.
    QCoro::Task<> internalHandleSignIn(AuthSession session);

    // The e-mail forms' sign-in when the credential store cannot keep the new session: the user stays
    // signed out and the form shows why (a silent return to the empty form would read as a failed click).
    static inline const QString sessionNotStoredText = QStringLiteral(
        "Die Anmeldung konnte nicht gespeichert werden: Der Schlüsselbund des Systems ist nicht erreichbar.");

    QString createOauth2SignInUrl(const QString& callbackUrl, const QString& provider) const;

    static LoginError parseLoginError(const QString& errorText);

    // The server as the user chose it (scheme, host and port), for messages about reaching it.
    QString serverAddress() const;
    // A failure of signInWithEmail/signUpWithEmail in the user's words, when it is about the server
    // (no connection, no answer, an answer that is not the API's); the detail goes to the log.
    std::optional<LoginError> serverProblem(const std::exception& failure) const;

    const std::shared_ptr<OrvelAuthApiController>& apiController() const { return apiController_; }

private:
    explicit OrvelAuthLoginController(std::shared_ptr<OrvelAuthApiController> apiController)
        : apiController_(std::move(apiController)) {}

    template <typename R>
    QCoro::Task<LoginResult> finishSignIn(Response<R> response);
    // Publishes and stores the session; false when the store failed and signed out was published.
    QCoro::Task<bool> storeNewSession(AuthSession session);

    std::shared_ptr<OrvelAuthApiController> apiController_;
};

// Percent-encoding of a URI component: all but ASCII letters, digits and -_.!~*'() as %XX of UTF-8.
QString encodeUriComponent(const QString& text);

} // namespace orvel
