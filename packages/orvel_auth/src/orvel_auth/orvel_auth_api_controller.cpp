#include "orvel_auth/orvel_auth_api_controller.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"

namespace orvel {

namespace {
QCoro::Task<std::optional<AuthSession>> noSession() { co_return std::nullopt; }
} // namespace

std::shared_ptr<OrvelAuthApiController> OrvelAuthApiController::create(QUrl baseUrl, std::shared_ptr<KeyValueStore> secureStore,
                                                                       HttpTimeouts timeouts) {
    std::shared_ptr<OrvelAuthApiController> controller(new OrvelAuthApiController(std::move(secureStore)));
    fireAndForget(controller->initController());
    controller->api_ = Openapi::create(std::move(baseUrl), {controller->createAuthorizationInterceptor()}, timeouts);
    return controller;
}

std::optional<AuthSession> OrvelAuthApiController::currentSession() const {
    const SessionValue& value = sessionSubject_.value();
    return value ? value->value : std::nullopt;
}

QCoro::Task<> OrvelAuthApiController::initController() {
    auto self = shared_from_this();
    std::optional<AuthSession> session;
    try {
        session = co_await sessionStore_.readSession();
    } catch (const std::exception& error) {
        // Waiting forever on a store that cannot answer would leave the application on its loading
        // screen; signed out lets the user sign in again. The entry stays for a later, working read.
        logLine(QStringLiteral("Could not read the stored session, starting signed out: ") + errorText(error));
    }
    sessionSubject_.add(SelectedValue<AuthSession>(session));
}

QCoro::Task<> OrvelAuthApiController::setSession(AuthSession session) {
    auto self = shared_from_this();
    sessionSubject_.add(SelectedValue<AuthSession>(session));
    co_await sessionStore_.saveSession(session);
}

QCoro::Task<> OrvelAuthApiController::removeSession() {
    auto self = shared_from_this();
    sessionSubject_.add(SelectedValue<AuthSession>());
    co_await sessionStore_.deleteSession();
}

std::shared_ptr<OrvelAuthorizationTokenRequestInterceptor> OrvelAuthApiController::createAuthorizationInterceptor() {
    // Weak: the controller owns a client that owns this interceptor.
    std::weak_ptr<OrvelAuthApiController> weak = weak_from_this();
    return std::make_shared<OrvelAuthorizationTokenRequestInterceptor>(
        [weak]() -> std::optional<AuthSession> {
            const auto controller = weak.lock();
            return controller ? controller->currentSession() : std::nullopt;
        },
        [weak]() {
            const auto controller = weak.lock();
            return controller ? controller->refreshSession() : noSession();
        });
}

QCoro::Task<std::optional<AuthSession>> OrvelAuthApiController::refreshSession() {
    auto self = shared_from_this();
    const auto old = currentSession();
    if (!old) {
        co_return std::nullopt;
    }
    // The refresh request carries the held token itself, so the interceptor passes it on untouched and
    // never starts a refresh of its own.
    std::optional<QByteArray> authorization = "Bearer " + old->token.toUtf8();
    const auto response = co_await api_->v1UserRefreshSessionPost(std::move(authorization));
    if (!response.isSuccessful || !response.body) {
        co_return std::nullopt;
    }
    if (!response.body->expiresAt) {
        throw JsonFormatError(QStringLiteral("V1UserRefreshSessionPost$Response: the answer has no \"expires_at\""));
    }
    AuthSession renewed{old->id, old->token, *response.body->expiresAt};
    co_await setSession(renewed);
    co_return renewed;
}

} // namespace orvel
