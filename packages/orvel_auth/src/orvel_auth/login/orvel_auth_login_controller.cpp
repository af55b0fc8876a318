/*
 * Carries out the user's sign-in, sign-up, password-reset and sign-out calls against one server's
 * authentication API and turns their answers into LoginResult values. Sign-in and sign-up both end
 * in finishSignIn, which maps a refusal to a LoginError and hands an accepted session to
 * storeNewSession; single sign-on reaches the same store through internalHandleSignIn.
 * serverProblem and serverAddress turn transport and format failures into the plain
 * ServerProblemLoginError the forms show.
 */
#include "orvel_auth/login/orvel_auth_login_controller.h"

#include "orvel_auth/api/auth_api_error.h"
#include "orvel_auth/http/http_types.h"
#include "orvel_auth/http/json_reader.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

namespace orvel {

// Characters other than ASCII letters, digits, -._~ and !~*'() become %XX of their UTF-8 bytes: "a
// b/ü" gives "a%20b%2F%C3%BC".
QString encodeUriComponent(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!~*'()"));
}

template <typename R>
QCoro::Task<LoginResult> OrvelAuthLoginController::finishSignIn(Response<R> response) {
    // Held across the suspensions so the controller outlives the request even if its last other
    // owner lets go; the other coroutines here do the same.
    auto self = shared_from_this();
    if (!response.isSuccessful) {
        const QString body = response.error.value_or(QString());
        // A refusal whose body is not an API error, such as an empty body, is reported as an
        // unexpected answer from the server rather than as wrong credentials; only the body's size
        // is logged, not its text.
        if (!AuthApiError::tryParse(body)) {
            logLine(QStringLiteral("Sign-in: %1 answered HTTP %2 %3 without an API error (%4 bytes)")
                        .arg(serverAddress())
                        .arg(response.statusCode)
                        .arg(response.reasonPhrase)
                        .arg(body.toUtf8().size()));
            co_return LoginResult::failed(
                ServerProblemLoginError{ServerProblemLoginError::Kind::unexpectedAnswer, serverAddress()});
        }
        co_return LoginResult::failed(parseLoginError(body));
    }
    // A success without a body throws JsonFormatError, which serverProblem maps to an unexpected
    // answer.
    if (!response.body) {
        throw JsonFormatError(R::typeName() + QStringLiteral(": the successful answer has no body"));
    }
    // Named locals rather than braced temporaries inside co_await: g++ 12 destroys those twice.
    AuthSession session{response.body->sessionId, response.body->token, response.body->expiresAt};
    const bool stored = co_await storeNewSession(std::move(session));
    // A store that cannot keep the session throws, so the form shows sessionNotStoredText;
    // storeNewSession has already published signed out by then.
    if (!stored) {
        throw Exception(sessionNotStoredText);
    }
    co_return LoginResult::successful();
}

QCoro::Task<LoginResult> OrvelAuthLoginController::signInWithEmail(QString email, QString password) {
    auto self = shared_from_this();
    V1UserSignInEmailPostRequestBody body{email, password};
    auto response = co_await apiController_->api().v1UserSignInEmailPost(std::move(body));
    co_return co_await finishSignIn(std::move(response));
}

QCoro::Task<LoginResult> OrvelAuthLoginController::signUpWithEmail(QString email, QString name, QString password) {
    auto self = shared_from_this();
    V1UserSignUpEmailPostRequestBody body{name, email, password};
    auto response = co_await apiController_->api().v1UserSignUpEmailPost(std::move(body));
    co_return co_await finishSignIn(std::move(response));
}

QCoro::Task<std::optional<bool>> OrvelAuthLoginController::requestPasswordReset(QString email) {
    auto self = shared_from_this();
    V1UserRequestPasswordResetPostRequestBody body{email};
    const auto response = co_await apiController_->api().v1UserRequestPasswordResetPost(std::move(body));
    co_return response.body;
}

QCoro::Task<> OrvelAuthLoginController::signOut() {
    auto self = shared_from_this();
    // Read before removal, since removeSession clears what currentSession returns; the local
    // sign-out happens before the server is asked, and if removeSession throws the server call is
    // not made.
    const std::optional<AuthSession> session = apiController_->currentSession();
    co_await apiController_->removeSession();
    if (!session)
        co_return;
    // The server ends the session too, so a copy of the token stops working. Signed out here
    // already, whatever the server answers.
    try {
        const HttpResponse answer =
            co_await apiController_->api().v1UserSignOutPost("Bearer " + session->token.toUtf8());
        if (!answer.isSuccessful()) {
            logLine(QStringLiteral("The server did not end the session (HTTP %1)").arg(answer.statusCode));
        }
    } catch (const std::exception& error) {
        logLine(QStringLiteral("The server did not end the session: ") + errorText(error));
    }
}

QCoro::Task<> OrvelAuthLoginController::internalHandleSignIn(AuthSession session) {
    auto self = shared_from_this();
    co_await storeNewSession(std::move(session));
}

QCoro::Task<bool> OrvelAuthLoginController::storeNewSession(AuthSession session) {
    auto self = shared_from_this();
    // Publishes "not yet known" first; setSession then publishes the new session before writing
    // it, so after a failed write signed out is published here as an empty SelectedValue.
    apiController_->sessionSubject().add(std::nullopt);
    try {
        co_await apiController_->setSession(session);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("Could not store the new session: ") + errorText(error));
        apiController_->sessionSubject().add(SelectedValue<AuthSession>());
        co_return false;
    }
    co_return true;
}

QString OrvelAuthLoginController::createOauth2SignInUrl(const QString& callbackUrl, const QString& provider) const {
    // Both parts are encoded, so a callback URL's own ? and & travel inside the single callbackURL
    // value.
    return apiController_->api().baseUrl().toString() + QStringLiteral("/v1/oauth2/sign-in/") + encodeUriComponent(provider) +
           QStringLiteral("?callbackURL=") + encodeUriComponent(callbackUrl);
}

QString OrvelAuthLoginController::serverAddress() const {
    // Drops user info, path, query and fragment, leaving scheme, host and port.
    return apiController_->api()
        .baseUrl()
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

std::optional<LoginError> OrvelAuthLoginController::serverProblem(const std::exception& failure) const {
    using Kind = ServerProblemLoginError::Kind;
    std::optional<Kind> kind;
    // Transport failures map one to one, with TransportProblem::other counted as an unexpected
    // answer, and a JsonFormatError is an unexpected answer too; any other exception gives
    // nullopt, so the caller handles it as it is.
    if (const auto* transport = dynamic_cast<const HttpTransportError*>(&failure)) {
        switch (transport->problem()) {
        case TransportProblem::unreachable:
            kind = Kind::unreachable;
            break;
        case TransportProblem::timeout:
            kind = Kind::timeout;
            break;
        case TransportProblem::tls:
            kind = Kind::tls;
            break;
        case TransportProblem::other:
            kind = Kind::unexpectedAnswer;
            break;
        }
        logLine(QStringLiteral("Sign-in: no answer from %1: %2")
                    .arg(transport->url().toString(), errorText(failure)));
    } else if (dynamic_cast<const JsonFormatError*>(&failure)) {
        kind = Kind::unexpectedAnswer;
        logLine(QStringLiteral("Sign-in: %1 answered in an unknown form: %2")
                    .arg(serverAddress(), errorText(failure)));
    }
    if (!kind) {
        return std::nullopt;
    }
    return ServerProblemLoginError{*kind, serverAddress()};
}

LoginError OrvelAuthLoginController::parseLoginError(const QString& errorText) {
    // Only the two codes below get their own errors; every other code keeps its code and message
    // in UnknownLoginError. Empty-field and server errors never come from here.
    const AuthApiError error = AuthApiError::parse(errorText);
    if (error.errorCode == QStringLiteral("INVALID_EMAIL_OR_PASSWORD")) {
        return InvalidCredentialsLoginError{};
    }
    if (error.errorCode == QStringLiteral("PASSWORD_TOO_SHORT")) {
        return PasswordTooShortLoginError{};
    }
    return UnknownLoginError{error.errorCode, error.message};
}

} // namespace orvel
