#pragma once

#include "orvel_auth/api/openapi_models.h"
#include "orvel_auth/http/rest_client.h"

#include <memory>

namespace orvel {

// Typed client of the authentication API. The full URL of an operation is the base URL's text
// followed by the operation path.
class Openapi : public std::enable_shared_from_this<Openapi> {
public:
    static std::shared_ptr<Openapi> create(QUrl baseUrl, RestClient::Interceptors interceptors,
                                           HttpTimeouts timeouts = {});

    const QUrl& baseUrl() const { return baseUrl_; }

    QCoro::Task<Response<V1UserSignInEmailPostResponse>> v1UserSignInEmailPost(V1UserSignInEmailPostRequestBody body);
    QCoro::Task<Response<V1UserSignUpEmailPostResponse>> v1UserSignUpEmailPost(V1UserSignUpEmailPostRequestBody body);
    // `authorization` is sent as the "Authorization" header when given.
    QCoro::Task<Response<V1UserRefreshSessionPostResponse>> v1UserRefreshSessionPost(
        std::optional<QByteArray> authorization = std::nullopt);
    QCoro::Task<Response<bool>> v1UserRequestPasswordResetPost(V1UserRequestPasswordResetPostRequestBody body);
    // Ends the session of the token in `authorization` ("Bearer <token>") on the server.
    QCoro::Task<HttpResponse> v1UserSignOutPost(QByteArray authorization);

    // This client's own reader table, kept apart from the backend client's.
    const JsonReaderRegistry& generatedMapping() const { return generatedMapping_; }

private:
    Openapi(QUrl baseUrl, RestClient::Interceptors interceptors, HttpTimeouts timeouts)
        : baseUrl_(std::move(baseUrl)), client_(std::move(interceptors), timeouts) {}
    QUrl operationUrl(const QString& path) const;
    HttpRequest post(const QString& path, std::optional<QByteArray> body) const;

    QUrl baseUrl_;
    RestClient client_;
    JsonReaderRegistry generatedMapping_;
};

} // namespace orvel
