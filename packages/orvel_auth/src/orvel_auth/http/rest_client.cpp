#include "orvel_auth/http/rest_client.h"

namespace orvel {

HttpRequest RestClient::jsonRequest(QByteArray method, QUrl url, std::optional<QByteArray> jsonBody) {
    HttpRequest request{std::move(method), std::move(url), {}, std::move(jsonBody)};
    if (request.body && !request.header("content-type")) {
        request.setHeader("content-type", "application/json");
    }
    return request;
}

QCoro::Task<HttpResponse> RestClient::send(HttpRequest request) {
    // Copied: an interceptor may outlive a change of the list only through this copy.
    const Interceptors interceptors = interceptors_;
    for (const auto& interceptor : interceptors) {
        request = co_await interceptor->intercept(std::move(request));
    }
    co_return co_await sender_->send(std::move(request));
}

} // namespace orvel
