/*
 * Builds POST requests against the base URL and sends them through the owned RestClient. Each
 * typed operation registers its response reader in generatedMapping_ before the call. Each
 * operation first takes a shared_ptr to itself, keeping the client alive across the await.
 * Instances come only from create, because shared_from_this needs the object to be owned by a
 * shared_ptr.
 */
#include "orvel_auth/api/openapi.h"

namespace orvel {

std::shared_ptr<Openapi> Openapi::create(QUrl baseUrl, RestClient::Interceptors interceptors, HttpTimeouts timeouts) {
    // Uses new because the constructor is private, which make_shared cannot reach.
    return std::shared_ptr<Openapi>(new Openapi(std::move(baseUrl), std::move(interceptors), timeouts));
}

// Plain text concatenation: a base ending in /api plus /v1/user/sign-out gives
// .../api/v1/user/sign-out. A base ending in a slash would produce a double slash.
QUrl Openapi::operationUrl(const QString& path) const { return QUrl(baseUrl_.toString() + path); }

HttpRequest Openapi::post(const QString& path, std::optional<QByteArray> body) const {
    return RestClient::jsonRequest("POST", operationUrl(path), std::move(body));
}

QCoro::Task<Response<V1UserSignInEmailPostResponse>> Openapi::v1UserSignInEmailPost(V1UserSignInEmailPostRequestBody body) {
    // Holds this object, and with it client_ and generatedMapping_, until the coroutine finishes.
    auto self = shared_from_this();
    generatedMapping_.registerReader<V1UserSignInEmailPostResponse>();
    co_return co_await client_.call<V1UserSignInEmailPostResponse>(post(QStringLiteral("/v1/user/sign-in-email"), body.toJson()),
                                                                   &generatedMapping_);
}

QCoro::Task<Response<V1UserSignUpEmailPostResponse>> Openapi::v1UserSignUpEmailPost(V1UserSignUpEmailPostRequestBody body) {
    auto self = shared_from_this();
    generatedMapping_.registerReader<V1UserSignUpEmailPostResponse>();
    co_return co_await client_.call<V1UserSignUpEmailPostResponse>(post(QStringLiteral("/v1/user/sign-up-email"), body.toJson()),
                                                                   &generatedMapping_);
}

QCoro::Task<Response<V1UserRefreshSessionPostResponse>> Openapi::v1UserRefreshSessionPost(
    std::optional<QByteArray> authorization) {
    auto self = shared_from_this();
    generatedMapping_.registerReader<V1UserRefreshSessionPostResponse>();
    // The refresh post has no body; the only credential it carries is the optional header.
    HttpRequest request = post(QStringLiteral("/v1/user/refresh-session"), std::nullopt);
    if (authorization) {
        request.setHeader("Authorization", *authorization);
    }
    co_return co_await client_.call<V1UserRefreshSessionPostResponse>(std::move(request), &generatedMapping_);
}

QCoro::Task<Response<bool>> Openapi::v1UserRequestPasswordResetPost(V1UserRequestPasswordResetPostRequestBody body) {
    auto self = shared_from_this();
    co_return co_await client_.call<bool>(post(QStringLiteral("/v1/user/request-password-reset"), body.toJson()),
                                          &generatedMapping_);
}

QCoro::Task<HttpResponse> Openapi::v1UserSignOutPost(QByteArray authorization) {
    auto self = shared_from_this();
    HttpRequest request = post(QStringLiteral("/v1/user/sign-out"), std::nullopt);
    // Unlike the other operations, this uses send instead of call, so the raw HttpResponse is
    // returned without any decoding.
    request.setHeader("Authorization", authorization);
    co_return co_await client_.send(std::move(request));
}

} // namespace orvel
